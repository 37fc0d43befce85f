# The history model over a store whose key lies in a real Secret Service (GNOME Keyring in a
# private session bus, testing/data/with-secret-service.sh).
set(PELLUMAR_HISTORY_KEYRING_DIR ${CMAKE_CURRENT_LIST_DIR})
pellumar_secret_service_test(PellumarHistoryKeyringTests
  SOURCES ${PELLUMAR_HISTORY_KEYRING_DIR}/HistoryOnSecretServiceTest.cpp
  LIBS PellumarApp
  MODULE PellumarApp
)
add_test(NAME HistoryKeyring.OnSecretService
  COMMAND ${PELLUMAR_WITH_SECRET_SERVICE} $<TARGET_FILE:PellumarHistoryKeyringTests>)
