# The stop of a dictation with pauses: stop -> text handed to the target with commit on pause (30 s
# and 60 s, Whisper and Parakeet) against the tail's decode alone and the whole-recording decode,
# a 60 s long dictation cut into windows as it is spoken (live preview off) against the batch
# decode, and the cost of one live-preview tick. The models are generated: Whisper with the tiny
# model's shapes, Parakeet v3 with small widths and, outside a brief run, its real widths.
add_executable(PellumarLiveCommitBench
  ${CMAKE_CURRENT_LIST_DIR}/LiveCommitBench.cpp
  ${PROJECT_SOURCE_DIR}/Pellumar/tests/dictation/support/ManualDictationClock.cpp)
target_include_directories(PellumarLiveCommitBench PRIVATE
  $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
target_link_libraries(PellumarLiveCommitBench PRIVATE PellumarApp PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarLiveCommitBench)
