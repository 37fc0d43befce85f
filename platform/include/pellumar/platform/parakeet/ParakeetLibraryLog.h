#pragma once

#include <string>

namespace pellumar::parakeetcapi {

// The Parakeet library logs through one process-wide callback, shared by every C interface built
// on it. Everything is dropped (as the Whisper engine drops whisper.cpp's output), except the
// error lines of a load on the thread that waits for them, and what a caller of the streaming
// interface asked to receive.

// While one lives, the library's error lines on this thread are appended to `log`.
class LoadLogCapture {
 public:
  explicit LoadLogCapture(std::string& log);
  ~LoadLogCapture();
  LoadLogCapture(const LoadLogCapture&) = delete;
  LoadLogCapture& operator=(const LoadLogCapture&) = delete;

 private:
  std::string* previous;
};

// Where every line also goes; null drops them. `level` 0 error, 1 warning, 2 information, 3 debug.
using ForwardedLog = void (*)(int level, const char* text, void* userData);
void setForwardedLog(ForwardedLog log, void* userData);

}  // namespace pellumar::parakeetcapi
