#pragma once

#include <QDir>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"

namespace pellumar::testing {

// A clock that moves only when the test moves it; it tells when the earliest sleeper wakes.
class ManualClock final : public ContinuousClock {
 public:
  std::int64_t nowNanoseconds() const override { return now_.load(); }
  bool sleepFor(double seconds, std::stop_token cancellation) const override {
    // The stop-aware wait: a token stopped before the sleep began ends it at once. (A stop
    // callback made under this lock would run at once for such a token and take the lock again.)
    std::unique_lock lock(mutex_);
    const std::int64_t end = now_.load() + static_cast<std::int64_t>(seconds * 1e9);
    sleepers_.push_back(end);
    const bool passed = changed_.wait(lock, cancellation, [&] { return now_.load() >= end; });
    sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), end));
    return passed;
  }
  void advance(double seconds) {
    std::lock_guard lock(mutex_);
    now_ += static_cast<std::int64_t>(seconds * 1e9);
    changed_.notify_all();
  }
  // When the earliest sleeper wakes, in seconds of this clock; nothing while none sleeps.
  std::optional<double> earliestWake() const {
    std::lock_guard lock(mutex_);
    if (sleepers_.empty()) return std::nullopt;
    return static_cast<double>(*std::min_element(sleepers_.begin(), sleepers_.end())) / 1e9;
  }
  double nowSeconds() const { return static_cast<double>(now_.load()) / 1e9; }

 private:
  std::atomic<std::int64_t> now_{1'000'000'000};
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  mutable std::vector<std::int64_t> sleepers_;
};

// A tagger's dependencies over one environment, counting the environments it asks for.
struct TaggerRig {
  std::shared_ptr<platform::OnnxEnvironment> environment;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<std::atomic<int>> environmentsMade = std::make_shared<std::atomic<int>>(0);
  MemoryMode mode = MemoryMode::balanced;

  OnnxFormattingTaggerDependencies dependencies() const {
    OnnxFormattingTaggerDependencies d;
    d.makeEnvironment = [environment = environment, made = environmentsMade] {
      ++*made;
      return environment;
    };
    d.memoryMode = [mode = mode] { return mode; };
    d.clock = clock;
    return d;
  }
};

}  // namespace pellumar::testing
