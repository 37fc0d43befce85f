# Test builds read a test catalogue named by PELLUMAR_TEST_CATALOGUE, so that the end-to-end tests
# can run the application on a model they generate. Any other build (-DPELLUMAR_BUILD_TESTS=OFF,
# what scripts/run and a package build) does not compile the reader at all.
if(PELLUMAR_BUILD_TESTS)
  set(PELLUMAR_ACCEPTS_TEST_CATALOGUE 1)
else()
  set(PELLUMAR_ACCEPTS_TEST_CATALOGUE 0)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/catalog/TestCatalogueReader.cpp
                              PROPERTIES HEADER_FILE_ONLY ON)
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/catalog/LaunchModelCatalogue.cpp
             APPEND PROPERTY COMPILE_DEFINITIONS PELLUMAR_ACCEPTS_TEST_CATALOGUE=${PELLUMAR_ACCEPTS_TEST_CATALOGUE})
