# Stop -> text in the target for a 5 s dictation in the running application, against the bare
# decode of the same audio through the engine. It runs itself inside a private desktop session;
# it needs the end-to-end helpers, which exist in builds with tests.
if(TARGET PellumarEndToEndSupport)
  add_executable(EndToEndDictationBench ${CMAKE_CURRENT_LIST_DIR}/EndToEndDictationBench.cpp)
  target_link_libraries(EndToEndDictationBench PRIVATE PellumarEndToEndSupport PellumarTesting Qt6::Core)
  target_compile_definitions(EndToEndDictationBench PRIVATE
    PELLUMAR_WITH_DESKTOP_SESSION="${PROJECT_SOURCE_DIR}/testing/data/with-desktop-session.sh"
    PELLUMAR_SESSION_MODEL_WRITER="$<TARGET_FILE:PellumarSessionModelWriter>")
  pellumar_warnings(EndToEndDictationBench)
  set_property(TARGET EndToEndDictationBench PROPERTY PELLUMAR_BENCH_SMOKE_ARGUMENTS none)
endif()
