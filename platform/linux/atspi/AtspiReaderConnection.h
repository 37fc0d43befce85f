#pragma once

#include <chrono>
#include <mutex>

namespace pellumar::platform {

// The reader's hold on the process's one libatspi session (shared with insertion): every read
// holds `lock()` for its whole length, with the reader's own messaging timeout.
class AtspiReaderConnection {
 public:
  explicit AtspiReaderConnection(std::chrono::milliseconds timeout);

  // Whether this process has joined the accessibility bus, joining it when not yet (it may wait on
  // the session bus: reads ask it on their own thread); without it every read is empty. A bus that
  // was not there at an earlier read (a session still starting) is joined by a later one.
  bool available() const;
  std::chrono::milliseconds timeout() const { return timeout_; }
  // Held for a whole read; sets the messaging timeout for its calls.
  std::unique_lock<std::recursive_mutex> lock() const;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace pellumar::platform
