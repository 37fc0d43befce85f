# Whether the application reads a test catalogue named by PELLUMAR_TEST_CATALOGUE, so that the
# end-to-end tests can run it on a model they generate. Builds with tests accept one; a package
# build (-DPELLUMAR_BUILD_TESTS=OFF, or this switch OFF) has no code that reads it.
option(PELLUMAR_TEST_CATALOGUE "The application accepts a test catalogue file" ${PELLUMAR_BUILD_TESTS})
if(PELLUMAR_TEST_CATALOGUE)
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/catalog/LaunchModelCatalogue.cpp
               APPEND PROPERTY COMPILE_DEFINITIONS PELLUMAR_ACCEPTS_TEST_CATALOGUE=1)
endif()
