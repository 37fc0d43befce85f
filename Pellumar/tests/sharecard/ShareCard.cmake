# The usage card: its themes, numbers, texts and chart geometry, and the card as rendered, in a
# program with a GUI application (text needs one); and the program that renders the card in both
# themes and both chart styles for a look by eye.
find_package(Qt6 REQUIRED COMPONENTS Gui)
set(PELLUMAR_SHARE_CARD_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB PELLUMAR_SHARE_CARD_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_executable(PellumarShareCardTests ${PELLUMAR_SHARE_CARD_TEST_DIR}/ShareCardTestMain.cpp ${PELLUMAR_SHARE_CARD_TESTS})
target_include_directories(PellumarShareCardTests PRIVATE ${PELLUMAR_SHARE_CARD_TEST_DIR}/..)
target_link_libraries(PellumarShareCardTests PRIVATE PellumarShareCard PellumarTesting GTest::gtest)
pellumar_warnings(PellumarShareCardTests)
gtest_discover_tests(PellumarShareCardTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_executable(PellumarShareCardPictures ${PELLUMAR_SHARE_CARD_TEST_DIR}/pictures/RenderShareCards.cpp)
target_include_directories(PellumarShareCardPictures PRIVATE ${PELLUMAR_SHARE_CARD_TEST_DIR}/..)
target_link_libraries(PellumarShareCardPictures PRIVATE PellumarShareCard)
target_compile_definitions(PellumarShareCardPictures PRIVATE
  PELLUMAR_SHARE_CARD_LOGO="${PROJECT_SOURCE_DIR}/Pellumar/resources/Brand/VornLogoCircle.png")
pellumar_warnings(PellumarShareCardPictures)
add_test(NAME ShareCard.Pictures COMMAND PellumarShareCardPictures --out ${CMAKE_BINARY_DIR}/screenshots/sharecard)
set_tests_properties(ShareCard.Pictures PROPERTIES LABELS pictures ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
