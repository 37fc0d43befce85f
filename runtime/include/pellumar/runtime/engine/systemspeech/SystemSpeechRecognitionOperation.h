#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/platform/speech/SystemSpeechRecognizer.h"

namespace pellumar {

// One transcription's single outcome, whichever of its racers comes first: the recogniser's
// callback (on a thread of its own), the time limit, or the caller's cancellation. Every racer
// goes through finish(); the first outcome is kept and delivered exactly once, later ones change
// nothing. The parts may be installed before or after the outcome is known: a waiter installed
// late hears the outcome at once, and a task installed late is cancelled rather than left running.
// Tasks are cancelled and the waiter is called only after the lock is let go.
class SystemSpeechRecognitionOperation {
 public:
  using Outcome = Expected<QString, EngineFailure>;
  using Continuation = std::function<void(const Outcome&)>;

  void install(Continuation continuation);
  void install(std::shared_ptr<platform::SystemSpeechTask> recognitionTask);
  // The time limit's task: stopping the source cancels it.
  void install(std::stop_source timeoutTask);
  // Sets the outcome unless one is set; cancels the time limit, and the recognition when asked.
  void finish(const Outcome& outcome, bool cancelRecognition);

  bool isCompleted() const;

 private:
  mutable std::mutex lock_;
  std::optional<Continuation> continuation_;
  std::shared_ptr<platform::SystemSpeechTask> recognitionTask_;
  std::optional<std::stop_source> timeoutTask_;
  std::optional<Outcome> completion_;
};

}  // namespace pellumar
