/*
 * Settles one recognition once, with the outcome of whichever caller reaches finish first. The
 * outcome is stored under lock_, and each install checks it, so a continuation, task or timer may
 * arrive before or after the end.
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechRecognitionOperation.h"

namespace pellumar {

void SystemSpeechRecognitionOperation::install(Continuation continuation) {
  std::unique_lock guard(lock_);
  if (!completion_) {
    continuation_ = std::move(continuation);
    return;
  }
  const Outcome outcome = *completion_;
  guard.unlock();
  continuation(outcome);
}

// A task that arrives after the outcome is cancelled here, since finish has already run and will
// not see it.
void SystemSpeechRecognitionOperation::install(std::shared_ptr<platform::SystemSpeechTask> recognitionTask) {
  std::unique_lock guard(lock_);
  if (!completion_) {
    recognitionTask_ = std::move(recognitionTask);
    return;
  }
  guard.unlock();
  if (recognitionTask) recognitionTask->cancel();
}

void SystemSpeechRecognitionOperation::install(std::stop_source timeoutTask) {
  std::unique_lock guard(lock_);
  if (!completion_) {
    timeoutTask_ = std::move(timeoutTask);
    return;
  }
  guard.unlock();
  timeoutTask.request_stop();
}

void SystemSpeechRecognitionOperation::finish(const Outcome& outcome, bool cancelRecognition) {
  std::unique_lock guard(lock_);
  // Later outcomes are dropped, so the continuation runs at most once.
  if (completion_) return;
  completion_ = outcome;
  // Taken out under the lock but used after its release, as the code they run may call back into
  // this operation.
  auto continuation = std::exchange(continuation_, std::nullopt);
  auto recognition = std::exchange(recognitionTask_, nullptr);
  auto timeout = std::exchange(timeoutTask_, std::nullopt);
  guard.unlock();
  if (timeout) timeout->request_stop();
  if (cancelRecognition && recognition) recognition->cancel();
  if (continuation) (*continuation)(outcome);
}

bool SystemSpeechRecognitionOperation::isCompleted() const {
  std::lock_guard guard(lock_);
  return completion_.has_value();
}

}  // namespace pellumar
