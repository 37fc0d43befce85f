# The ONNX runner's script in the source tree: where a program that is not installed finds it.
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/linux/onnx/OnnxRunnerLocation.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS PELLUMAR_ONNX_RUNNER_SOURCE="${PROJECT_SOURCE_DIR}/runtime/onnx-runner/runner.js")
