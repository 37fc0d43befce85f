# One painted frame of the welcome orbit at its largest size on a double-density display.
add_executable(OnboardingOrbitBench ${CMAKE_CURRENT_LIST_DIR}/OnboardingOrbitBench.cpp)
target_include_directories(OnboardingOrbitBench PRIVATE ${CMAKE_CURRENT_LIST_DIR} $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(OnboardingOrbitBench PRIVATE PellumarApp benchmark::benchmark)
target_compile_definitions(OnboardingOrbitBench PRIVATE PELLUMAR_RESOURCES="${PROJECT_SOURCE_DIR}/Pellumar/resources")
pellumar_warnings(OnboardingOrbitBench)
