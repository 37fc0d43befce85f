#pragma once

#include <chrono>
#include <mutex>

namespace pellumar::platform {

// The reader's hold on libatspi. libatspi keeps one connection and one messaging timeout for the
// whole process and is not safe to call from two threads at once, so every read holds `lock()`
// for its whole length. The connection is made once, and only after the session bus has said
// that an accessibility bus is there: libatspi ends the process when it finds none.
class AtspiReaderConnection {
 public:
  explicit AtspiReaderConnection(std::chrono::milliseconds timeout);

  // Whether the accessibility bus could be reached; without it every read is empty.
  bool available() const { return available_; }
  std::chrono::milliseconds timeout() const { return timeout_; }
  // Held for a whole read; sets the messaging timeout for its calls.
  std::unique_lock<std::mutex> lock() const;

 private:
  std::chrono::milliseconds timeout_;
  bool available_ = false;
};

}  // namespace pellumar::platform
