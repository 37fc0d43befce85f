/*
 * Records how long after its start a dictation reaches each stage, and logs each stage it accepts.
 * A stage is kept at most once, times never run backwards, and a terminal stage closes the trace.
 * Separately, a thread-local binding lets code find the current trace without passing it as a
 * parameter.
 */
#include "pellumar/core/dictation/DictationPerformanceTrace.h"

#include "pellumar/core/base/EnumTable.h"

#include <time.h>

#include <array>

PELLUMAR_LOG_CATEGORY(dictationPerformanceLog, "DictationPerformance")

namespace pellumar {

namespace {

using Stage = DictationPerformanceTrace::Stage;

constexpr auto stageNames = makeEnumTable<Stage>({
    {Stage::finishRequested, "finishRequested"},
    {Stage::captureStopped, "captureStopped"},
    {Stage::contextReady, "contextReady"},
    {Stage::decodeRequested, "decodeRequested"},
    {Stage::modelReady, "modelReady"},
    {Stage::decodeStarted, "decodeStarted"},
    {Stage::decodeFinished, "decodeFinished"},
    {Stage::formattingStarted, "formattingStarted"},
    {Stage::formattingFinished, "formattingFinished"},
    {Stage::insertionStarted, "insertionStarted"},
    {Stage::inserted, "inserted"},
    {Stage::copied, "copied"},
    {Stage::reviewReady, "reviewReady"},
    {Stage::qaReady, "qaReady"},
    {Stage::noSpeech, "noSpeech"},
    {Stage::failed, "failed"},
    {Stage::canceled, "canceled"},
});

// Each thread has its own slot, so work moved to another thread needs a Binding there.
thread_local std::shared_ptr<DictationPerformanceTrace> boundTrace;

}  // namespace

// Relies on the declaration order of the enum: inserted and everything after it ends the trace. A
// stage added to the enum must go on the right side of inserted.
bool DictationPerformanceTrace::isTerminal(Stage stage) {
  return static_cast<int>(stage) >= static_cast<int>(Stage::inserted);
}

QString DictationPerformanceTrace::toString(Stage stage) { return stageNames.toString(stage); }

std::optional<DictationPerformanceTrace::Stage> DictationPerformanceTrace::fromString(const QString& text) {
  return stageNames.fromString(text);
}

// The monotonic clock is unaffected by changes to the wall clock. Two seconds and 500 ns give
// 2,000,000,500.
std::uint64_t DictationPerformanceTrace::uptimeNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

DictationPerformanceTrace::DictationPerformanceTrace(std::uint64_t startedAt)
    : id_(QUuid::createUuid()), startedAt_(startedAt) {}

// Returns nothing, and records nothing, when the mark is refused. With a start of 1,000,000,000
// and a mark at 1,250,000,000, the elapsed time is 0.25 s, logged as 250.000 ms.
std::optional<DictationPerformanceTrace::Observation> DictationPerformanceTrace::mark(Stage stage, std::uint64_t at) {
  Observation observation{};
  {
    std::lock_guard guard(lock_);
    if (finished_ || at < startedAt_) return std::nullopt;
    for (const Observation& recorded : observations_) {
      if (recorded.stage == stage) return std::nullopt;
    }
    observation = {stage, static_cast<double>(at - startedAt_) / 1'000'000'000.0};
    // Equal times pass. This test comes before finished_ is set, so a refused terminal stage
    // leaves the trace open.
    if (!observations_.empty() && observations_.back().elapsedSeconds > observation.elapsedSeconds) return std::nullopt;
    observations_.push_back(observation);
    if (isTerminal(stage)) finished_ = true;
  }
  // Logging happens after the lock is released, so other threads do not wait for it.
  qCInfo(dictationPerformanceLog, "DictationStage session=%s stage=%s elapsed_ms=%.3f",
         qUtf8Printable(id_.toString(QUuid::WithoutBraces).toUpper()), qUtf8Printable(toString(stage)),
         observation.elapsedSeconds * 1000.0);
  return observation;
}

std::vector<DictationPerformanceTrace::Observation> DictationPerformanceTrace::snapshot() const {
  std::lock_guard guard(lock_);
  return observations_;
}

namespace DictationPerformanceContext {

std::shared_ptr<DictationPerformanceTrace> current() { return boundTrace; }

// Keeps the earlier trace so that bindings can nest; they must end in reverse order on the same
// thread.
Binding::Binding(std::shared_ptr<DictationPerformanceTrace> trace) : previous_(std::exchange(boundTrace, std::move(trace))) {}

Binding::~Binding() { boundTrace = std::move(previous_); }

}  // namespace DictationPerformanceContext

}  // namespace pellumar
