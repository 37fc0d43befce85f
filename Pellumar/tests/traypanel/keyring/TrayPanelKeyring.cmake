# The tray panel over a store whose key lies in a real Secret Service (GNOME Keyring in a private
# session bus, testing/data/with-secret-service.sh).
set(PELLUMAR_TRAY_PANEL_KEYRING_DIR ${CMAKE_CURRENT_LIST_DIR})
pellumar_secret_service_test(PellumarTrayPanelKeyringTests
  SOURCES ${PELLUMAR_TRAY_PANEL_KEYRING_DIR}/TrayPanelOnSecretServiceTest.cpp
  LIBS PellumarApp
  MODULE PellumarApp
)
add_test(NAME TrayPanelKeyring.OnSecretService
  COMMAND ${PELLUMAR_WITH_SECRET_SERVICE} $<TARGET_FILE:PellumarTrayPanelKeyringTests>)
