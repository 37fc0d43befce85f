/*
 * Stores completions and failures in the order they arrive, and decides when a completion's
 * delivered callback runs: at once, or, while holdsDelivery is set, when the test calls
 * deliverHeld. Failures bring no such callback, so holding does not affect them. A test can wait
 * on answered and then read what was stored.
 */
#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <optional>
#include <vector>

#include "flow/completion/DictationCompletionSink.h"

namespace pellumar::app::testing {

// The completion flow's entry, keeping every hand-over it receives.
class RecordingCompletionSink final : public DictationCompletionSink {
 public:
  struct Completion {
    ProcessedTranscription processed;
    DictationRecorder::RecordedAudio recordedAudio;
    std::optional<QUuid> historyID;
    std::optional<QString> insertionText;
    bool hasPriorInsertion = false;
    ActiveDictationBehavior behavior;
  };
  struct Failure {
    QString message;
    DictationRecorder::RecordedAudio recordedAudio;
    std::optional<QUuid> historyID;
  };

  void complete(ProcessedTranscription processed, DictationRecorder::RecordedAudio recordedAudio,
                std::optional<QUuid> historyID, std::optional<QString> insertionText, bool hasPriorInsertion,
                ActiveDictationBehavior behavior, std::function<void()> delivered) override {
    // Stored before the callback runs, so whatever delivered sets off already finds this
    // completion in the list.
    completions.push_back(Completion{std::move(processed), std::move(recordedAudio), historyID, std::move(insertionText),
                                     hasPriorInsertion, std::move(behavior)});
    // A hand-over is taken at once unless the test holds it to deliver later.
    if (!delivered) return;
    if (holdsDelivery) {
      heldDeliveries.push_back(std::move(delivered));
    } else {
      delivered();
    }
  }
  // Runs the held deliveries, as the flow does once the insertion has ended.
  void deliverHeld() {
    // Emptied before the walk: a callback that leads to another complete call then appends to the
    // fresh list, not to the one being walked, and waits for the next deliverHeld if holdsDelivery
    // is still set.
    auto held = std::exchange(heldDeliveries, {});
    for (auto& delivered : held) delivered();
  }
  void handleTranscriptionFailure(QString message, DictationRecorder::RecordedAudio recordedAudio,
                                  std::optional<QUuid> historyID) override {
    failures.push_back(Failure{std::move(message), std::move(recordedAudio), historyID});
  }

  bool answered() const { return !completions.empty() || !failures.empty(); }

  std::vector<Completion> completions;
  // Clearing this affects later hand-overs only; those already held still need deliverHeld.
  bool holdsDelivery = false;
  std::vector<std::function<void()>> heldDeliveries;
  std::vector<Failure> failures;
};

}  // namespace pellumar::app::testing
