#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "pellumar/core/engine/SpeechEngine.h"

namespace pellumar::platform {

// A speech engine whose answers a test scripts. Each prepare or transcribe call takes the next
// scripted outcome (or the default one once the script is used up: success, with the transcript
// "<engine id> transcript"). Calls finish on a pool thread unless the engine is made synchronous,
// so that callers are exercised the way real engines drive them. The engine honours the stop
// token the way the interface asks: stopped before it answers, it finishes with a cancellation.
class FakeSpeechEngine : public SpeechEngine {
 public:
  using TranscriptionOutcome = Expected<TranscriptionResult, EngineFailure>;
  using PreparationOutcome = Status<EngineFailure>;

  struct Call {
    QUrl audioURL;
    LanguageProfile profile;
    std::optional<QString> initialPrompt;
  };

  explicit FakeSpeechEngine(EngineDescriptor descriptor,
                            ModelLanguageCapability capability = ModelLanguageCapability::multilingual);

  // A descriptor with this identifier and family, every other field plain.
  static EngineDescriptor descriptorFor(const QString& id, EngineFamily family = EngineFamily::whisper);
  // The text-only result an engine with this identifier gives for `text`.
  static TranscriptionResult resultFor(const QString& id, const QString& text);
  // The same with each space-separated word timed: 0.4 s long, 0.5 s apart, at confidence 0.9, as
  // an engine that times its words answers.
  static TranscriptionResult timedResultFor(const QString& id, const QString& text);

  EngineDescriptor descriptor() const override { return descriptor_; }
  ModelLanguageCapability languageCapability() const override { return capability_; }
  bool transformsSpokenLanguage() const override { return transformsSpokenLanguage_; }
  bool detectsLanguageAutomatically() const override { return detectsLanguageAutomatically_; }
  bool isAvailable() const override { return available_; }
  bool isAvailable(const LanguageProfile& profile) const override;

  QFuture<PreparationOutcome> prepare(std::stop_token cancellation) override;
  QFuture<TranscriptionOutcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                           const std::optional<QString>& initialPrompt,
                                           std::stop_token cancellation) override;
  QFuture<void> release() override;

  // Set these before handing the engine to another thread.
  void setAvailable(bool available) { available_ = available; }
  // Only these profiles are available (when `isAvailable()` holds); nothing means every profile.
  void setAvailableProfiles(std::optional<QList<LanguageProfile>> profiles) { availableProfiles_ = std::move(profiles); }
  void setTransformsSpokenLanguage(bool value) { transformsSpokenLanguage_ = value; }
  void setDetectsLanguageAutomatically(bool value) { detectsLanguageAutomatically_ = value; }
  void setSynchronous(bool synchronous) { synchronous_ = synchronous; }
  // Runs on the calling thread at every prepare or transcribe call, before the outcome is chosen
  // (a transcribe call is already in transcribeCalls()).
  void setOnCall(std::function<void()> onCall) { onCall_ = std::move(onCall); }

  // Transcriptions started from now on wait, unfinished, until deliverHeldTranscriptions(): a
  // decode that is still running when something else happens.
  void holdTranscriptions();
  void deliverHeldTranscriptions();
  int heldTranscriptions() const;
  // Whether release() was called while a transcription was still unfinished.
  bool wasReleasedDuringATranscription() const { return releasedDuringTranscription_; }

  void scriptTranscription(TranscriptionOutcome outcome);
  void scriptPreparation(PreparationOutcome outcome);
  // Shorthands: the next call fails with an engine error of its own, or reports a cancellation.
  void scriptTranscriptionFailure(const QString& description);
  void scriptPreparationFailure(const QString& description);

  int prepareCount() const { return prepareCount_; }
  int transcribeCount() const { return transcribeCount_; }
  int releaseCount() const { return releaseCount_; }
  QList<Call> transcribeCalls() const;

 private:
  template <typename T>
  QFuture<T> deliver(T outcome, std::stop_token cancellation, T cancelled, bool held = false);

  const EngineDescriptor descriptor_;
  const ModelLanguageCapability capability_;
  bool available_ = true;
  std::optional<QList<LanguageProfile>> availableProfiles_;
  bool transformsSpokenLanguage_ = true;
  bool detectsLanguageAutomatically_ = true;
  bool synchronous_ = false;
  std::function<void()> onCall_;

  mutable std::mutex lock_;
  std::deque<TranscriptionOutcome> transcriptions_;
  std::deque<PreparationOutcome> preparations_;
  QList<Call> calls_;
  std::atomic<int> prepareCount_ = 0;
  std::atomic<int> transcribeCount_ = 0;
  std::atomic<int> releaseCount_ = 0;
  bool holding_ = false;
  std::deque<std::function<void()>> held_;
  std::atomic<bool> releasedDuringTranscription_ = false;
};

}  // namespace pellumar::platform
