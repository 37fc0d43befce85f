/*
 * A speech engine whose results a test scripts. prepare and transcribe count the call, run the
 * onCall_ hook, take the next scripted outcome or fall back to a success, and pass it to deliver.
 * That completes the future at once, on the global thread pool, or, for held transcriptions, when
 * deliverHeldTranscriptions is called. lock_ guards the queues, the recorded calls and the held
 * completions.
 */
#include "pellumar/testing/fakes/FakeSpeechEngine.h"

#include <QPromise>
#include <QThreadPool>
#include <memory>

namespace pellumar::platform {

FakeSpeechEngine::FakeSpeechEngine(EngineDescriptor descriptor, ModelLanguageCapability capability)
    : descriptor_(std::move(descriptor)), capability_(capability) {}

EngineDescriptor FakeSpeechEngine::descriptorFor(const QString& id, EngineFamily family) {
  EngineDescriptor descriptor;
  descriptor.id = id;
  descriptor.displayName = id;
  descriptor.family = family;
  return descriptor;
}

TranscriptionResult FakeSpeechEngine::resultFor(const QString& id, const QString& text) {
  return TranscriptionResult(text, text, 0, false, id, 0.01, {}, 0, {}, {}, false, false, SubtitleTimingSource::word);
}

TranscriptionResult FakeSpeechEngine::timedResultFor(const QString& id, const QString& text) {
  TranscriptionResult result = resultFor(id, text);
  double start = 0;
  // Words last 0.4 s and start 0.5 s apart: "a b" gives a from 0 to 0.4 and b from 0.5 to 0.9. Two
  // spaces in a row yield an empty word that takes up a slot.
  for (const QString& word : text.split(u' ')) {
    result.words.emplace_back(word, start, start + 0.4, 0.9);
    start += 0.5;
  }
  return result;
}

bool FakeSpeechEngine::isAvailable(const LanguageProfile& profile) const {
  if (!available_) return false;
  // Without a profile list, all profiles are accepted.
  return !availableProfiles_ || availableProfiles_->contains(profile);
}

void FakeSpeechEngine::scriptTranscription(TranscriptionOutcome outcome) {
  std::lock_guard guard(lock_);
  transcriptions_.push_back(std::move(outcome));
}

void FakeSpeechEngine::scriptPreparation(PreparationOutcome outcome) {
  std::lock_guard guard(lock_);
  preparations_.push_back(std::move(outcome));
}

void FakeSpeechEngine::scriptTranscriptionFailure(const QString& description) {
  // Failures join the same queue as successes, so outcomes come out in the order they were
  // scripted.
  scriptTranscription(unexpected(EngineFailure::engineSpecific(description)));
}

void FakeSpeechEngine::scriptPreparationFailure(const QString& description) {
  scriptPreparation(unexpected(EngineFailure::engineSpecific(description)));
}

void FakeSpeechEngine::holdTranscriptions() {
  std::lock_guard guard(lock_);
  holding_ = true;
}

void FakeSpeechEngine::deliverHeldTranscriptions() {
  std::deque<std::function<void()>> held;
  {
    std::lock_guard guard(lock_);
    holding_ = false;
    // The completions are moved out and run without the lock, because finishing a future can run
    // continuations that call the engine again. Holding is already off by then, so new
    // transcriptions are delivered normally.
    held.swap(held_);
  }
  for (auto& finish : held) finish();
}

int FakeSpeechEngine::heldTranscriptions() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(held_.size());
}

QList<FakeSpeechEngine::Call> FakeSpeechEngine::transcribeCalls() const {
  std::lock_guard guard(lock_);
  return calls_;
}

QFuture<FakeSpeechEngine::PreparationOutcome> FakeSpeechEngine::prepare(std::stop_token cancellation) {
  ++prepareCount_;
  // Runs before the queue is read and without the lock, so the hook can still script the outcome
  // of this call.
  if (onCall_) onCall_();
  std::optional<PreparationOutcome> outcome;
  {
    std::lock_guard guard(lock_);
    if (!preparations_.empty()) {
      outcome = std::move(preparations_.front());
      preparations_.pop_front();
    }
  }
  return deliver<PreparationOutcome>(outcome.value_or(PreparationOutcome(Done{})), std::move(cancellation),
                                     unexpected(EngineFailure::cancelled()));
}

QFuture<FakeSpeechEngine::TranscriptionOutcome> FakeSpeechEngine::transcribe(
    const QUrl& audioURL, const LanguageProfile& profile, const std::optional<QString>& initialPrompt,
    std::stop_token cancellation) {
  ++transcribeCount_;
  {
    std::lock_guard guard(lock_);
    // Recorded before the hook, which can therefore find this call in transcribeCalls().
    calls_.append(Call{audioURL, profile, initialPrompt});
  }
  if (onCall_) onCall_();
  std::optional<TranscriptionOutcome> outcome;
  {
    std::lock_guard guard(lock_);
    if (!transcriptions_.empty()) {
      outcome = std::move(transcriptions_.front());
      transcriptions_.pop_front();
    }
  }
  if (!outcome) outcome = resultFor(descriptor_.id, descriptor_.id + QStringLiteral(" transcript"));
  bool held = false;
  {
    std::lock_guard guard(lock_);
    // Read in a block of its own, since deliver takes lock_ again for a held outcome.
    held = holding_;
  }
  return deliver<TranscriptionOutcome>(std::move(*outcome), std::move(cancellation),
                                       unexpected(EngineFailure::cancelled()), held);
}

QFuture<void> FakeSpeechEngine::release() {
  ++releaseCount_;
  // Only held transcriptions are noticed, not those waiting on the thread pool.
  if (heldTranscriptions() > 0) releasedDuringTranscription_ = true;
  return QtFuture::makeReadyFuture();
}

template <typename T>
QFuture<T> FakeSpeechEngine::deliver(T outcome, std::stop_token cancellation, T cancelled, bool held) {
  // held_ stores std::function, which needs a copyable callable; QPromise can only be moved, so it
  // is shared.
  auto promise = std::make_shared<QPromise<T>>();
  QFuture<T> future = promise->future();
  promise->start();
  auto finish = [promise, outcome = std::move(outcome), cancellation = std::move(cancellation),
                 cancelled = std::move(cancelled)]() mutable {
    // Cancellation is checked on completion, not at the call: a token stopped while a
    // transcription is held turns its scripted success into a cancellation.
    promise->addResult(cancellation.stop_requested() ? std::move(cancelled) : std::move(outcome));
    promise->finish();
  };
  if (held) {
    std::lock_guard guard(lock_);
    held_.push_back(std::move(finish));
  } else if (synchronous_) {
    finish();
  } else {
    QThreadPool::globalInstance()->start(std::move(finish));
  }
  return future;
}

}  // namespace pellumar::platform
