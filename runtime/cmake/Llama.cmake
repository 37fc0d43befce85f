# The local text model runs on the llama.cpp sources that the pinned whisper.cpp tree vendors for its
# talk-llama example. The tree builds them only into that example, and only with SDL, so they are
# built here as a static library of their own, on the same ggml as whisper (cmake/Whisper.cmake):
# ggml is built once for both.
set(PELLUMAR_LLAMA_DIR "${PELLUMAR_WHISPER_DIR}/examples/talk-llama")
if(NOT EXISTS "${PELLUMAR_LLAMA_DIR}/llama.h")
  message(FATAL_ERROR "the pinned whisper.cpp tree has no llama.cpp sources at ${PELLUMAR_LLAMA_DIR}")
endif()
file(GLOB PELLUMAR_LLAMA_CORE_SOURCES ${PELLUMAR_LLAMA_DIR}/llama*.cpp ${PELLUMAR_LLAMA_DIR}/unicode*.cpp)
file(GLOB PELLUMAR_LLAMA_MODEL_SOURCES ${PELLUMAR_LLAMA_DIR}/models/*.cpp)
add_library(pellumar_llama STATIC ${PELLUMAR_LLAMA_CORE_SOURCES} ${PELLUMAR_LLAMA_MODEL_SOURCES})
target_include_directories(pellumar_llama SYSTEM PUBLIC ${PELLUMAR_LLAMA_DIR})
target_link_libraries(pellumar_llama PUBLIC ggml Threads::Threads)
# What keeps this library affordable on CI's two processors (measured from clean, compiler cache
# off, two jobs): third-party code builds with its warnings off and without debug information (a
# crash inside it still names its functions); the some 130 architecture sources, which each parse
# the same large model and graph headers for a page of their own code, build in a few batches;
# and -O1, since the library only builds graphs, tokenises and samples while ggml (at its own
# level) does the arithmetic: from clean on two processors the library took 1 min 50 s at -O1 and
# 2 min 24 s at -O2.
target_compile_options(pellumar_llama PRIVATE -w -g0 -O1)
set_target_properties(pellumar_llama PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 34)
# Two architecture sources each repeat a file-local helper of another's under the same name.
set_source_files_properties(${PELLUMAR_LLAMA_CORE_SOURCES} ${PELLUMAR_LLAMA_DIR}/models/gemma4.cpp
                            ${PELLUMAR_LLAMA_DIR}/models/qwen3next.cpp
                            TARGET_DIRECTORY pellumar_llama PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The runner over it: a library of its own beside PellumarRuntime, linked by what runs a text
# model (the application, its tests, the benchmark), so that nothing else waits for llama.cpp.
file(GLOB PELLUMAR_TEXT_MODEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/textmodel/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/src/textmodel/*.h ${CMAKE_CURRENT_SOURCE_DIR}/include/pellumar/runtime/textmodel/*.h)
pellumar_module(PellumarTextModel
  SOURCES ${PELLUMAR_TEXT_MODEL_SOURCES}
  PUBLIC_LIBS PellumarCore Qt6::Core
  PRIVATE_LIBS pellumar_llama
)

if(PELLUMAR_BUILD_TESTS OR PELLUMAR_BUILD_BENCHMARKS)
  # The generated Qwen3 model of the text model's tests and benchmark; it writes its files with
  # llama.cpp itself, so it stays out of the testing library that every test links.
  add_library(PellumarTinyQwen3Model STATIC ${CMAKE_SOURCE_DIR}/testing/src/textmodel/TinyQwen3Model.cpp
              ${CMAKE_SOURCE_DIR}/testing/src/textmodel/TinyQwen3Adapter.cpp)
  target_include_directories(PellumarTinyQwen3Model PUBLIC ${CMAKE_SOURCE_DIR}/testing/include)
  target_link_libraries(PellumarTinyQwen3Model PUBLIC PellumarCore Qt6::Core PRIVATE pellumar_llama)
  pellumar_warnings(PellumarTinyQwen3Model)
endif()

if(PELLUMAR_BUILD_TESTS)
  file(GLOB PELLUMAR_TEXT_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/textmodel/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/textmodel/*.h)
  if(PELLUMAR_TEXT_MODEL_TESTS)
    pellumar_test(PellumarTextModelTests SOURCES ${PELLUMAR_TEXT_MODEL_TESTS}
                  LIBS PellumarTextModel PellumarTinyQwen3Model PellumarPlatform
                  MODULE PellumarTextModel ROOT ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endif()
