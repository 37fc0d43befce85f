#pragma once

#include <QString>
#include <mutex>
#include <optional>

namespace pellumar::app {

// The context prompt of a long dictation, handed to the first window decoded and to no other:
// later windows follow their own audio, and a repeated prompt would be decoded into each of them.
// Decodes may ask from any thread.
class FirstUsePrompt {
 public:
  explicit FirstUsePrompt(const QString& prompt) {
    if (!prompt.isEmpty()) prompt_ = prompt;
  }

  std::optional<QString> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(prompt_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<QString> prompt_;
};

}  // namespace pellumar::app
