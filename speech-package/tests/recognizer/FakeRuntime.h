/*
 * Stands in for a speech runtime without running a model: its answers come from state that the
 * test sets. Work passes first through `enter`, which logs the call, and then through `leave`,
 * which blocks until the call may go. One mutex guards the log, the counters, the gate and the
 * answer, and a blocked call gives it up while waiting, so the test can read or change them
 * meanwhile. The gate starts closed, so a test has to open it, or pick the cancel mode and stop
 * the request, before it waits for an answer.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pellumar/tidewright/types/AsrRuntime.h"

namespace pellumar::TidewrightAudio::testing {

// A runtime whose calls the test holds and lets go: each call records itself, then waits while the
// gate is closed (or, when `finishOnlyWhenCancelled`, until its request is cancelled) and answers
// `result`. It counts how many calls were inside at once.
class FakeRuntime final : public AsrRuntime {
 public:
  FakeRuntime(DecodingMode mode, AsrCapabilities capabilities, std::optional<KeywordSpotter> spotter = std::nullopt)
      : mode_(mode), capabilities_(capabilities), spotter_(std::move(spotter)) {}

  DecodingMode mode() const override { return mode_; }
  AsrCapabilities capabilities() const override { return capabilities_; }
  std::optional<KeywordSpotter> keywordSpotter() const override { return spotter_; }

  Expected<RuntimeResult, AsrFailure> transcribe(const QString& file, const RuntimeRequest& request) override {
    enter(QStringLiteral("file ") + file, request);
    return leave(request);
  }
  Expected<RuntimeResult, AsrFailure> transcribe(const std::vector<float>& samples,
                                                 const RuntimeRequest& request) override {
    enter(QStringLiteral("samples %1").arg(samples.size()), request);
    return leave(request);
  }
  void setTensorDiagnostics(TensorDiagnostics diagnostics) override { tensorDiagnostics = std::move(diagnostics); }
  TensorDiagnostics tensorDiagnostics;
  // Shares `result_` with the other calls but keeps only its error, so a failure set for a
  // transcription fails the warm-up too.
  Status<AsrFailure> warmUp() override {
    enter(QStringLiteral("warm-up"), RuntimeRequest{});
    auto outcome = leave(RuntimeRequest{});
    if (!outcome) return unexpected(outcome.error());
    return Done{};
  }
  Expected<std::vector<TranscriptAlternative>, AsrFailure> alternatives(const std::vector<float>&, int beamSize,
                                                                        int nbest,
                                                                        const RuntimeRequest& request) override {
    // Logged in this order: a beam of 4 and 3 results read `alternatives 4 3`. The answer holds
    // the same two entries whatever `nbest` asks for.
    enter(QStringLiteral("alternatives %1 %2").arg(beamSize).arg(nbest), request);
    auto outcome = leave(request);
    if (!outcome) return unexpected(outcome.error());
    return std::vector<TranscriptAlternative>{{QStringLiteral("one"), -1.0f, -0.5f}, {QStringLiteral("two"), -2.0f, -1.0f}};
  }

  // Nothing closes the gate again, so later calls pass straight through; a test that needs it
  // closed takes a new runtime.
  void open() {
    {
      std::lock_guard guard(mutex_);
      gateOpen_ = true;
    }
    changed_.notify_all();
  }
  void setResult(Expected<RuntimeResult, AsrFailure> result) {
    std::lock_guard guard(mutex_);
    result_ = std::move(result);
  }
  // Has to be set before the call is made, because `leave` reads the flag once, ahead of its wait.
  // In this mode `open` releases nothing.
  void finishOnlyWhenCancelled() {
    std::lock_guard guard(mutex_);
    untilCancelled_ = true;
  }
  std::vector<QString> calls() const {
    std::lock_guard guard(mutex_);
    return calls_;
  }
  int returned() const {
    std::lock_guard guard(mutex_);
    return returned_;
  }
  int mostAtOnce() const {
    std::lock_guard guard(mutex_);
    return mostAtOnce_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard guard(mutex_);
    return threads_;
  }
  std::vector<bool> askedForCtc() const {
    std::lock_guard guard(mutex_);
    return askedForCtc_;
  }

 private:
  void enter(const QString& call, const RuntimeRequest& request) {
    std::lock_guard guard(mutex_);
    calls_.push_back(call);
    threads_.push_back(std::this_thread::get_id());
    askedForCtc_.push_back(request.includeCtcLogProbabilities);
    // Raised before the comparison, so a call counts itself: a lone call gives 1, a second one
    // entering before the first has left gives 2.
    mostAtOnce_ = std::max(mostAtOnce_, ++inside_);
  }
  Expected<RuntimeResult, AsrFailure> leave(const RuntimeRequest& request) {
    std::unique_lock guard(mutex_);
    if (untilCancelled_) {
      std::condition_variable_any cancelled;
      // The predicate is constantly false, so only a stop request ends the wait. The stop token
      // wakes the waiter itself, which is why a local condition that nobody notifies is enough.
      cancelled.wait(guard, request.cancellation, [] { return false; });
    } else {
      changed_.wait(guard, [this] { return gateOpen_; });
    }
    --inside_;
    ++returned_;
    // Read after the wait and under the lock, so a result set while the call was blocked is the
    // one it answers.
    return result_;
  }

  DecodingMode mode_;
  AsrCapabilities capabilities_;
  std::optional<KeywordSpotter> spotter_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  bool untilCancelled_ = false;
  Expected<RuntimeResult, AsrFailure> result_ = RuntimeResult{QStringLiteral("hello"), std::nullopt, {}, std::nullopt, {}};
  std::vector<QString> calls_;
  std::vector<bool> askedForCtc_;
  std::vector<std::thread::id> threads_;
  int inside_ = 0;
  int mostAtOnce_ = 0;
  int returned_ = 0;
};

}  // namespace pellumar::TidewrightAudio::testing
