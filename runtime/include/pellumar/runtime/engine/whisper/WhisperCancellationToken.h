#pragma once

#include <mutex>

namespace pellumar {

// The cancellation flag of one transcription request. The caller's cancellation sets it from any
// thread; the native decoders' abort checks read it while they compute. Never reset.
class WhisperCancellationToken {
 public:
  void cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
  }
  bool isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
  }

 private:
  mutable std::mutex lock_;
  bool cancelled_ = false;
};

}  // namespace pellumar
