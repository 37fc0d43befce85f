#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/target/DictationTextTarget.h"
#include "flow/dictation/transcript/LivePreviewFallback.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/engine/LiveTranscriptionStream.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/core/live/LivePreviewCadence.h"
#include "pellumar/core/live/LiveTailAgreement.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The words heard so far while the microphone records, and with commit on pause each stable
// phrase typed into the target at the speaker's pause. Every 0.1 s it feeds an open live stream,
// or decodes the audio up to the next pause the recorder latched (committed, and typed when
// allowed), or decodes the not yet committed tail (shown only where two decodes agree). One
// decode, feed or stream start runs at a time; every result carries the session it belongs to and
// is dropped once that session has ended. The text goes to AppState's live transcript preview.
// Main thread.
class LivePreviewController final : public QObject {
 public:
  struct Services {
    AppState& state;
    DictationController& controller;
    DictationRecorder& recorder;
    DictationEngineHost& engines;
    DictationHistoryAccess& history;
    DictationTextTarget& target;
    DictationClock& clock;
    // The running identity's settings store.
    SettingsStore& defaults;
    // Refines each decoded phrase off the main thread, with the recognizer that tells the language
    // of a dictation in "auto".
    TranscriptProcessing& processing;
    // The user's rules and Dictionary words over each committed phrase, as over a finished dictation.
    TranscriptCorrections corrections;
  };

  struct Hooks {
    // A record that must not keep anything (history was switched off during the dictation).
    RequiredHook<bool(const QUuid&)> isNonPersistent{"LivePreviewController::Hooks.isNonPersistent"};
    // Where an engine that decodes only files gets its temporary file (the run-time folder when empty).
    QString temporaryParentFolder;
  };

  static constexpr double tickSeconds = 0.1;
  static constexpr long long maximumFeedSamples = 6400;
  static constexpr long long minimumNewSamples = 1600;
  static constexpr long long minimumTailSamples = 6400;
  static constexpr double sampleRate = 16000;

  LivePreviewController(Services services, Hooks hooks, QObject* parent = nullptr);
  ~LivePreviewController() override;

  void beginLivePreviewSession();
  void resetLivePreviewSession();
  void stopLivePreviewScheduling(bool invalidatePending);
  // One tick; the timer calls it every 0.1 s.
  void refreshLivePreview();
  // The dictation's record is being finalised: partial writes still queued are void, so that
  // none lands after the final text.
  void finalizePartialStores() { finalizedPartialStoreSequence_ = partialStoreSequence_; }
  // Quitting only stops the timer.
  void invalidateTimer() { timer_.reset(); }

  // What the finish of the dictation reads, before it resets the session.
  const QString& stableRawTranscript() const { return stableRaw_; }
  const QString& stableFinalTranscript() const { return stableFinal_; }
  const QString& pendingStableTranscript() const { return pending_; }
  const QString& insertedStableTranscript() const { return inserted_; }
  int stableCorrectionCount() const { return correctionCount_; }
  double stableProcessingDuration() const { return processingDuration_; }
  const std::vector<CorrectionUsage>& correctionUsages() const { return usages_; }
  long long committedSampleIndex() const { return committedIndex_; }
  const std::shared_ptr<SpeechEngine>& previewEngine() const { return engine_; }
  std::optional<qint64> targetProcessIdentifier() const { return targetProcess_; }
  bool isInsertionBlocked() const { return insertionBlocked_; }
  bool isStreaming() const { return streamingEnabled_; }
  bool hasTimer() const { return timer_ != nullptr; }
  bool isInFlight() const { return inFlight_; }
  // Whether a committed phrase is still being typed: the finish of the dictation waits for it, so
  // that the typed text it reads includes that phrase.
  bool isInsertingPhrase() const { return insertingPhrase_; }
  // Runs `then` (posted, on this thread) once the phrase being typed has gone in or failed, or at
  // once when none is; a new dictation's reset runs it too, so that nothing waits for good.
  void whenPhraseInserted(std::function<void()> then);
  // The committed text as the fallback of a failed final decode.
  LivePreviewFallback fallback() const;

 private:
  using StreamStarter = std::function<QFuture<Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>>()>;

  void scheduleTick();
  // What opens the session's live stream: the chosen engine's own, or for English the Nemotron
  // engine's when the user asked for it; empty when neither can stream.
  StreamStarter liveStreamStarter(const LanguageProfile& profile) const;
  void startStream(const LanguageProfile& profile);
  void feedStreamingPreview();
  void streamFailed(std::shared_ptr<LiveTranscriptionStream> stream, const QUuid& session);
  void previewUncommittedTail();
  void decodeLiveSegment(DictationRecorder::StableAudioSegment segment, bool commits);
  // A decode of the session has ended with its processed text, `startedAt` being when it began.
  void acceptDecoded(ProcessedTranscription processed, SampleRange range, long long endSampleIndex, bool commits,
                     double startedAt, const QUuid& session);
  void acceptStablePhrase(ProcessedTranscription processed, long long endSampleIndex, const QUuid& session);
  void acceptTailPreview(const ProcessedTranscription& processed, const QUuid& session);
  void storePartialTranscript();
  void insertPhrase(const QString& finalText, const QUuid& session);
  bool mayInsertLive() const;
  QString withVoiceCommands(const QString& text) const;
  double uptime() const;
  bool commitOnPause() const;

  Services services_;
  Hooks hooks_;

  std::unique_ptr<DictationClock::Scheduled> timer_;
  QUuid sessionID_ = QUuid::createUuid();
  long long committedIndex_ = 0;
  long long tailPreviewedIndex_ = 0;
  bool inFlight_ = false;
  // The dictation the typed phrases belong to: unlike the preview's session, the finish's stop of
  // the previews does not change it, so a phrase typed across the stop still counts as typed.
  QUuid dictationID_ = QUuid::createUuid();
  bool insertingPhrase_ = false;
  std::vector<std::function<void()>> afterPhraseInsertion_;
  void phraseInsertionSettled();
  LivePreviewCadence cadence_;
  LiveTailAgreement tailAgreement_;
  std::shared_ptr<std::stop_source> task_;
  std::shared_ptr<SpeechEngine> engine_;
  std::shared_ptr<LiveTranscriptionStream> stream_;
  bool streamingEnabled_ = false;
  long long streamIndex_ = 0;
  QString streamTranscript_;
  QString stableRaw_;
  QString stableFinal_;
  QString pending_;
  QString inserted_;
  int correctionCount_ = 0;
  double processingDuration_ = 0;
  std::vector<CorrectionUsage> usages_;
  bool insertionBlocked_ = false;
  std::optional<qint64> targetProcess_;
  // Partial history writes still queued are void once the dictation's record is finalised.
  int partialStoreSequence_ = 0;
  int finalizedPartialStoreSequence_ = 0;
};

}  // namespace pellumar::app
