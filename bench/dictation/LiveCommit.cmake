# Commit on pause: stop -> text handed to the target for a 30 s dictation with pauses, with commit
# on pause on against off, and the cost of one live-preview tick (the generated model with the
# tiny model's shapes).
add_executable(PellumarLiveCommitBench
  ${CMAKE_CURRENT_LIST_DIR}/LiveCommitBench.cpp
  ${PROJECT_SOURCE_DIR}/Pellumar/tests/dictation/support/ManualDictationClock.cpp)
target_include_directories(PellumarLiveCommitBench PRIVATE
  $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
target_link_libraries(PellumarLiveCommitBench PRIVATE PellumarApp PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarLiveCommitBench)
