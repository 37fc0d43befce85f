# The main thread of the assembled application (the real text-model runtime over a generated model
# of Qwen3-1.7B's width): the gaps of a 2 ms main-thread timer over a Polished dictation, a spoken
# edit, a translation, a rules dictation, a start behind a held history queue and a click on each
# settings section. It drives the application through the assembled tests' fixture, so it exists
# only in builds with tests; its cases run through GoogleTest and report their figures as verdicts.
if(TARGET PellumarShotFolder)
  add_executable(PellumarAssembledMainThreadGapsBench ${CMAKE_CURRENT_LIST_DIR}/AssembledMainThreadGapsBench.cpp)
  target_include_directories(PellumarAssembledMainThreadGapsBench PRIVATE
    $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
  target_link_libraries(PellumarAssembledMainThreadGapsBench PRIVATE PellumarApp PellumarTrayPanelplugin
                        PellumarDesignplugin PellumarSettingsplugin PellumarOnboardingplugin PellumarOverlayplugin
                        PellumarTesting PellumarTinyQwen3Model PellumarShotFolder Qt6::Widgets GTest::gtest)
  pellumar_warnings(PellumarAssembledMainThreadGapsBench)
  # At -O3 (a benchmark keeps the build's level) g++ 12 reports an overlapping copy in the fixture's
  # std::string concatenations that cannot happen (GCC bug 105329); the tests build it at -O1.
  target_compile_options(PellumarAssembledMainThreadGapsBench PRIVATE -Wno-restrict)
  set_property(TARGET PellumarAssembledMainThreadGapsBench PROPERTY PELLUMAR_BENCH_SMOKE_ARGUMENTS none)
endif()
