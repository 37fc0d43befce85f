#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "pellumar/core/base/Log.h"

PELLUMAR_DECLARE_LOG_CATEGORY(dictationPerformanceLog)

namespace pellumar {

// Times the steps after the user asks to finish a dictation, from stopping the capture through
// decoding and formatting to insertion, review or failure. Each stage counts the first time it is
// reached, and is written to the "DictationPerformance" log as a timed line so that dictations can
// be lined up in a profile. One trace belongs to one dictation and is shared between the
// controller and the engine's thread.
class DictationPerformanceTrace {
 public:
  enum class Stage {
    finishRequested,
    captureStopped,
    contextReady,
    decodeRequested,
    modelReady,
    decodeStarted,
    decodeFinished,
    formattingStarted,
    formattingFinished,
    insertionStarted,
    inserted,
    copied,
    reviewReady,
    qaReady,
    noSpeech,
    failed,
    canceled,
  };

  struct Observation {
    Stage stage;
    double elapsedSeconds;
    friend bool operator==(const Observation&, const Observation&) = default;
  };

  // Recording one of these ends the trace.
  static bool isTerminal(Stage stage);
  static QString toString(Stage stage);
  // Exactly the names of the stages; anything else is no stage.
  static std::optional<Stage> fromString(const QString& text);

  // Now on the monotonic uptime clock (which pauses while the machine sleeps), in nanoseconds.
  static std::uint64_t uptimeNanoseconds();

  // A trace starting at `startedAt` nanoseconds of uptime, the moment the user asked to finish.
  explicit DictationPerformanceTrace(std::uint64_t startedAt);

  const QUuid& id() const { return id_; }
  std::uint64_t startedAt() const { return startedAt_; }

  // Records the stage reached at `at` (uptime nanoseconds) and logs it, unless it does not count:
  // the trace has ended, `at` is before the start, the stage was recorded before, or the time
  // would go backwards. Answers the recorded observation, or nothing.
  std::optional<Observation> mark(Stage stage, std::uint64_t at);

  std::vector<Observation> snapshot() const;

 private:
  const QUuid id_;
  const std::uint64_t startedAt_;
  mutable std::mutex lock_;
  std::vector<Observation> observations_;
  bool finished_ = false;
};

// The trace of the dictation being decoded on this thread, so that an engine deep inside a
// transcription can mark its own stages without the trace passing through every interface. Work
// handed to another thread takes the binding along by binding current() there again.
namespace DictationPerformanceContext {

std::shared_ptr<DictationPerformanceTrace> current();

// Binds a trace to this thread for the binding's lifetime; the previous binding comes back after.
class Binding {
 public:
  explicit Binding(std::shared_ptr<DictationPerformanceTrace> trace);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

 private:
  std::shared_ptr<DictationPerformanceTrace> previous_;
};

// Runs `operation` with `trace` bound.
template <typename Operation>
decltype(auto) withTrace(std::shared_ptr<DictationPerformanceTrace> trace, Operation&& operation) {
  Binding binding(std::move(trace));
  return std::forward<Operation>(operation)();
}

}  // namespace DictationPerformanceContext

}  // namespace pellumar
