#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {

// Tells the language of every text as English, sure of it, as the system's recogniser does for
// an English dictation.
class SureEnglishRecognizer : public LanguageRecognizer {
 public:
  std::optional<LanguageHypothesis> dominantLanguage(const QString&) const override {
    return LanguageHypothesis{QStringLiteral("en"), 0.95};
  }
};

// The English recogniser holding every call until the test lets it go, and remembering which
// thread asked. Called on the main thread it can never be let go: the call then ends by itself
// after a while far past any test's wait, and the thread it names fails the test.
class HeldLanguageRecognizer final : public SureEnglishRecognizer {
 public:
  std::optional<LanguageHypothesis> dominantLanguage(const QString& text) const override {
    std::unique_lock lock(mutex_);
    askedOn_.push_back(std::this_thread::get_id());
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    return SureEnglishRecognizer::dominantLanguage(text);
  }

  // Runs the main thread's event loop until the recogniser was asked.
  bool waitUntilAsked() const {
    return pellumar::testing::waitUntil([this] { return !askedOn().empty(); }, 20000);
  }
  std::vector<std::thread::id> askedOn() const {
    std::lock_guard lock(mutex_);
    return askedOn_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable std::vector<std::thread::id> askedOn_;
  bool released_ = false;
};

}  // namespace pellumar::app::testing
