/*
 * Turns the recorder's samples into preview text and typed phrases through a chain of asynchronous
 * steps. A tick goes either to feedStreamingPreview or to decodeLiveSegment, whose answer passes
 * through refinement and acceptDecoded to acceptStablePhrase or acceptTailPreview. The steps share
 * inFlight_, which holds back the ticks until a step has ended, and sessionID_, which each answer
 * compares with the value it captured at its start. Typing is guarded by dictationID_ instead,
 * since it may outlast the preview session. The accumulated texts survive
 * stopLivePreviewScheduling and are cleared by resetLivePreviewSession, so they have to be read
 * before that reset.
 */
#include "flow/live/LivePreviewController.h"

#include <QMetaObject>
#include <QPointer>
#include <cmath>

#include "flow/dictation/finishing/DictationFinishing.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "flow/dictation/transcript/LivePreviewDecoding.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/LiveStreamingEngine.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/live/LivePhraseContext.h"
#include "pellumar/core/live/LivePreviewWindow.h"
#include "pellumar/core/live/StableTranscriptComposer.h"
#include "pellumar/core/text/PhantomTranscript.h"
#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {

// A segment carries only its end index, so the start is derived from its length; the end is
// exclusive. For example, 8000 samples ending at 24000 give the range 16000 to 24000.
SampleRange rangeOf(const DictationRecorder::StableAudioSegment& segment) {
  const long long count = static_cast<long long>(segment.samples.size());
  return {segment.endSampleIndex - count, segment.endSampleIndex};
}

}  // namespace

LivePreviewController::LivePreviewController(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

LivePreviewController::~LivePreviewController() {
  if (task_) task_->request_stop();
  if (auto stream = std::exchange(stream_, nullptr)) stream->cancel();
}

// Wall-clock seconds since the epoch from the injected clock, not the time since the program
// started. The cadence gets its instants and its durations on this one scale.
double LivePreviewController::uptime() const { return services_.clock.now().toMSecsSinceEpoch() / 1000.0; }

bool LivePreviewController::commitOnPause() const {
  return LiveDictationPreferences::isCommitOnPauseEnabled(services_.defaults);
}

// Applied only to text about to be shown or typed. The accumulated stable, pending and inserted
// texts keep the wording from before the voice commands.
QString LivePreviewController::withVoiceCommands(const QString& text) const {
  const auto& behavior = services_.controller.activeDictationBehavior();
  return LocalVoiceCommandEngine::apply(text, behavior.languageProfile.inputLanguageCode, behavior.voiceCommandsEnabled)
      .text;
}

LivePreviewFallback LivePreviewController::fallback() const {
  LivePreviewFallback fallback;
  fallback.rawTranscript = stableRaw_;
  fallback.finalTranscript = stableFinal_;
  fallback.correctionCount = correctionCount_;
  fallback.processingDurationSeconds = processingDuration_;
  fallback.correctionUsages = usages_;
  if (engine_) fallback.modelID = engine_->descriptor().id;
  fallback.engine = engine_;
  return fallback;
}

// Sessions ---------------------------------------------------------------------------------------

void LivePreviewController::beginLivePreviewSession() {
  // The reset comes before the preference check, so that a dictation without a preview does not
  // keep the previous one's texts, and whoever waits for a phrase is released.
  resetLivePreviewSession();
  if (!LiveDictationPreferences::isPreviewEnabled(services_.defaults)) return;
  services_.state.setLivePreviewEnabled(true);
  sessionID_ = QUuid::createUuid();
  const LanguageProfile profile = services_.controller.activeDictationBehavior().languageProfile;
  const auto registry = services_.engines.engineRegistry();
  // With no engine here the ticks still run, but decodeLiveSegment returns at once and nothing is
  // committed.
  engine_ = registry ? registry->resolvePreview(profile, services_.defaults) : nullptr;
  // Commit on pause types phrases cut at pauses, which only windowed decoding gives.
  if (!commitOnPause()) startStream(profile);
  // Fixed for the whole session. mayInsertLive hands it over together with the application in
  // front at that moment, so a switch of application during the dictation is visible there.
  targetProcess_ = services_.controller.dictationTargetProcessIdentifier();
  scheduleTick();
}

LivePreviewController::StreamStarter LivePreviewController::liveStreamStarter(const LanguageProfile& profile) const {
  const auto registry = services_.engines.engineRegistry();
  if (!registry) return {};
  // The engine kept alive by the starter until its stream has answered.
  const auto engine = registry->resolve(profile, SelectedEnginePreferences::load(profile, services_.defaults));
  if (auto* streaming = dynamic_cast<LiveStreamingEngine*>(engine.get()))
    return [engine, streaming, profile] { return streaming->beginLiveStream(profile); };
  // An English dictation whose engine cannot stream may stream its preview with the Nemotron
  // engine, when its file is installed.
  if (!LiveDictationPreferences::isNemotronStreamingEnabled(services_.defaults) ||
      profile.inputLanguageCode != QStringLiteral("en"))
    return {};
  const auto nemotron =
      std::dynamic_pointer_cast<ParakeetTDTEngine>(registry->preferredEngine(profile, EngineIdentifiers::nemotronSpeech));
  // The cast also gives null when the registry answers with another kind of engine. An empty
  // starter leaves the session to windowed decoding.
  if (!nemotron) return {};
  return [nemotron, profile] { return nemotron->beginLiveStream(profile); };
}

void LivePreviewController::startStream(const LanguageProfile& profile) {
  const StreamStarter starter = liveStreamStarter(profile);
  if (!starter) return;
  // Both flags are set before the stream opens: ticks arriving meanwhile stop at inFlight_ and
  // cannot start a window decode beside it. If opening fails, the next tick finds streaming off
  // and decodes windows.
  streamingEnabled_ = true;
  inFlight_ = true;
  const QUuid session = sessionID_;
  QPointer<LivePreviewController> self(this);
  starter().then(this, [self, session, starter](Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure> started) {
    const bool current = self && self->sessionID_ == session;
    if (started && !current) {
      // The dictation ended while the stream opened: nobody will feed it.
      auto stream = *started;
      stream->cancel().then([stream] {});
      return;
    }
    // A late answer must leave inFlight_ alone, because the flag may already belong to a newer
    // session.
    if (!current) return;
    self->inFlight_ = false;
    if (started) {
      self->stream_ = *started;
    } else {
      self->streamingEnabled_ = false;
    }
  });
}

void LivePreviewController::scheduleTick() {
  QPointer<LivePreviewController> self(this);
  timer_ = services_.clock.schedule(tickSeconds, [self] {
    if (!self) return;
    // The next tick is armed before this one's work, so that the work can stop the timer.
    // refreshLivePreview resets timer_ when the preview has been switched off; arming afterwards
    // would start it again.
    self->scheduleTick();
    self->refreshLivePreview();
  });
}

// With `invalidatePending` false only the timer and the shown text go: a running decode or feed
// keeps its session, and its answer is still looked at. With true every outstanding preview answer
// becomes stale. The committed, pending and inserted texts stay in both cases.
void LivePreviewController::stopLivePreviewScheduling(bool invalidatePending) {
  timer_.reset();
  if (invalidatePending) {
    if (task_) task_->request_stop();
    task_.reset();
    sessionID_ = QUuid::createUuid();
    // Cleared here because answers of the old session return at their session check, before they
    // would clear it. Left set, it would block the ticks of the next session.
    inFlight_ = false;
    // The continuation holds the stream, so that it lives until its cancellation has finished.
    if (auto stream = std::exchange(stream_, nullptr)) stream->cancel().then([stream] {});
    streamingEnabled_ = false;
    finalizedPartialStoreSequence_ = partialStoreSequence_;
  }
  services_.state.setLiveTranscriptPreview(QString());
}

// Even with nothing being typed `then` is posted, never called from within this call, so a caller
// can finish its own work first.
void LivePreviewController::whenPhraseInserted(std::function<void()> then) {
  if (!insertingPhrase_) {
    QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
    return;
  }
  afterPhraseInsertion_.push_back(std::move(then));
}

void LivePreviewController::phraseInsertionSettled() {
  insertingPhrase_ = false;
  for (auto& then : std::exchange(afterPhraseInsertion_, {})) {
    QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
  }
}

// The new dictationID_ comes first, so that a late answer for the old dictation's phrase changes
// nothing here. That answer will therefore not release those waiting for it, which is why
// phraseInsertionSettled is called now. The released callbacks are posted and so run after the
// reset, when the old texts are gone.
void LivePreviewController::resetLivePreviewSession() {
  dictationID_ = QUuid::createUuid();
  phraseInsertionSettled();
  stopLivePreviewScheduling(true);
  engine_.reset();
  cadence_ = LivePreviewCadence();
  tailAgreement_.reset();
  committedIndex_ = tailPreviewedIndex_ = streamIndex_ = 0;
  streamTranscript_.clear();
  stableRaw_.clear();
  stableFinal_.clear();
  pending_.clear();
  inserted_.clear();
  correctionCount_ = 0;
  processingDuration_ = 0;
  usages_.clear();
  insertionBlocked_ = false;
  targetProcess_.reset();
}

// Ticks ------------------------------------------------------------------------------------------

void LivePreviewController::refreshLivePreview() {
  // Read again on each tick, so switching the preview off during a dictation ends its session
  // within a tick.
  if (!LiveDictationPreferences::isPreviewEnabled(services_.defaults)) {
    stopLivePreviewScheduling(true);
    return;
  }
  auto& recorder = services_.recorder;
  // While the capture is not running, ticks keep coming and do nothing.
  if (!recorder.isCaptureRunning() || inFlight_) return;
  if (streamingEnabled_) {
    feedStreamingPreview();
    return;
  }
  // A finished phrase goes before the tail: the tail is previewed only when no stable segment
  // follows committedIndex_.
  auto segment = recorder.stableSegment(committedIndex_);
  if (!segment) {
    previewUncommittedTail();
    return;
  }
  // Handing the segment over does not move committedIndex_; acceptStablePhrase does that once the
  // words are there. After a failed decode the same segment is therefore found again.
  if (recorder.speechSeconds(rangeOf(*segment)) > 0) {
    decodeLiveSegment(std::move(*segment), true);
    return;
  }
  // Silence up to the pause: nothing to decode, and the tail starts again after it.
  committedIndex_ = segment->endSampleIndex;
  tailAgreement_.reset();
}

void LivePreviewController::feedStreamingPreview() {
  if (!stream_) return;
  // One feed takes at most 6400 samples (0.4 s), and fewer than 1600 (0.1 s) wait for a later
  // tick. With 10000 unread samples at index 16000, this feed ends at 22400 and the next takes the
  // remaining 3600, plus whatever has arrived since.
  std::vector<float> samples = services_.recorder.samples(SampleRange{streamIndex_, streamIndex_ + maximumFeedSamples});
  if (static_cast<long long>(samples.size()) < minimumNewSamples) return;
  const long long end = streamIndex_ + static_cast<long long>(samples.size());
  inFlight_ = true;
  const QUuid session = sessionID_;
  auto stream = stream_;
  QPointer<LivePreviewController> self(this);
  stream->feed(std::move(samples)).then(this, [self, session, stream, end](Expected<LiveStreamUpdate, EngineFailure> fed) {
    if (!fed) {
      if (self) self->streamFailed(stream, session);
      return;
    }
    if (!self || self->sessionID_ != session) return;
    // The index moves once the stream has taken the samples, even if its words are dropped just
    // below, so the same audio is not fed twice.
    self->streamIndex_ = end;
    self->inFlight_ = false;
    // Until the speaker has really spoken, a stream's words are noise.
    if (!self->services_.recorder.isCaptureRunning() || !self->services_.recorder.heardSpeech()) return;
    // Settled words are added for good, while the tentative ones are only shown behind them and
    // give way to the next answer. The composer takes the addition first and the existing text
    // second.
    self->streamTranscript_ = StableTranscriptComposer::appending(fed->newWords, self->streamTranscript_);
    self->services_.state.setLiveTranscriptPreview(
        self->withVoiceCommands(StableTranscriptComposer::appending(fed->tentative, self->streamTranscript_)));
  });
}

void LivePreviewController::streamFailed(std::shared_ptr<LiveTranscriptionStream> stream, const QUuid& session) {
  QPointer<LivePreviewController> self(this);
  // inFlight_ stays set until the cancellation has answered, so no window decode starts while the
  // stream is still closing.
  stream->cancel().then(this, [self, session, stream] {
    if (!self || self->sessionID_ != session) return;
    // The rest of the session decodes windows instead.
    self->stream_.reset();
    // The streamed words can go because streaming never moves committedIndex_: it is still 0, and
    // the windows begin at the start of the recording.
    self->streamingEnabled_ = false;
    self->inFlight_ = false;
    self->streamTranscript_.clear();
    self->services_.state.setLiveTranscriptPreview(QString());
  });
}

void LivePreviewController::previewUncommittedTail() {
  const double now = uptime();
  if (!cadence_.canSchedule(now)) return;
  auto window = services_.recorder.previewWindow(committedIndex_, minimumTailSamples);
  if (!window) return;
  // At least 1600 new samples are needed since the last previewed tail. If that ended at 32000, a
  // window ending at 33000 is skipped and one ending at 33600 goes on.
  if (window->endSampleIndex < tailPreviewedIndex_ + minimumNewSamples) return;
  if (!(services_.recorder.speechSeconds(rangeOf(*window)) > 0)) return;
  // Noted before the decode, so a tail whose decode fails is not tried again until enough new
  // audio has come.
  tailPreviewedIndex_ = window->endSampleIndex;
  decodeLiveSegment(std::move(*window), false);
}

void LivePreviewController::decodeLiveSegment(DictationRecorder::StableAudioSegment segment, bool commits) {
  if (!engine_) return;
  inFlight_ = true;
  const QUuid session = sessionID_;
  const ActiveDictationBehavior behavior = services_.controller.activeDictationBehavior();
  // Taken before the samples are moved out below: rangeOf counts them, and an emptied segment
  // would give an empty range. The range also leaves out the added context and trailing silence,
  // so that speech is later measured over the phrase alone.
  const SampleRange range = rangeOf(segment);
  const long long end = segment.endSampleIndex;
  // A Parakeet TDT model decoding a phrase cold mishears its first words: it hears the audio
  // before the phrase too, and the words of that context are cut from its answer.
  double contextSeconds = 0;
  std::vector<float> samples;
  if (commits && dynamic_cast<const ParakeetTDTEngine*>(engine_.get())) {
    samples = services_.recorder.samples(LivePhraseContext::range(range.lower, sampleRate));
    // Measured from the samples the recorder really returned, since there may be fewer than asked
    // for. 24000 samples are 1.5 s to cut from the answer; with none the value is 0 and nothing is
    // cut.
    contextSeconds = static_cast<double>(samples.size()) / sampleRate;
    samples.insert(samples.end(), segment.samples.begin(), segment.samples.end());
  } else {
    samples = commits ? std::move(segment.samples) : LivePreviewWindow::withTrailingSilence(segment.samples, sampleRate);
  }
  std::optional<QString> prompt;
  if (commits && !behavior.context.isEmpty()) prompt = behavior.context;
  // Each decode gets its own stop source, through which stopLivePreviewScheduling and the
  // destructor ask it to end.
  task_ = std::make_shared<std::stop_source>();
  const double started = uptime();
  QPointer<LivePreviewController> self(this);
  LivePreviewDecoding::transcribePreview(engine_, std::move(samples), behavior.languageProfile, prompt,
                                         task_->get_token(), hooks_.temporaryParentFolder)
      .then(this, [self, session, behavior, range, end, commits, started,
                   contextSeconds](Expected<TranscriptionResult, EngineFailure> decoded) {
        if (!self || self->sessionID_ != session) return;
        if (decoded && contextSeconds > 0) decoded = LivePhraseContext::removingContext(*decoded, contextSeconds);
        if (!decoded) {
          // A failed decode counts towards the cadence too, with the time it took.
          const double now = self->uptime();
          self->cadence_.completed(now - started, now);
          self->task_.reset();
          // Nothing is committed: the same audio is offered again.
          self->inFlight_ = false;
          return;
        }
        if (!commits) {
          // Refinement is asynchronous as well, so the session is checked again when it answers.
          // inFlight_ stays set through it and is released in acceptTailPreview or
          // acceptStablePhrase.
          self->services_.processing.refineInBackground(
              *decoded, behavior, self, [self, session, range, end, started, result = *decoded](InstantRefineResult refined) {
                if (!self || self->sessionID_ != session) return;
                self->acceptDecoded(ProcessedTranscription::combining(result, refined, std::nullopt), range, end, false,
                                    started, session);
              });
          return;
        }
        // A committed phrase is typed and kept: it gets the user's rules and Dictionary words
        // now, for the stop may keep it as it is.
        self->services_.corrections.refine(*decoded, behavior, self->services_.processing, self,
                                           [self, session, range, end, started](ProcessedTranscription processed) {
                                             if (!self || self->sessionID_ != session) return;
                                             self->acceptDecoded(std::move(processed), range, end, true, started, session);
                                           });
      });
}

void LivePreviewController::acceptDecoded(ProcessedTranscription processed, SampleRange range, long long endSampleIndex,
                                          bool commits, double startedAt, const QUuid& session) {
  // The duration given to the cadence covers the decode and the refinement after it.
  const double now = uptime();
  cadence_.completed(now - startedAt, now);
  task_.reset();
  // Judged by the text and the seconds of speech in its range. Only the final text is emptied: a
  // phantom phrase still runs through acceptStablePhrase, which moves committedIndex_ past its
  // audio, so it is not decoded over and over.
  if (PhantomTranscript::isPhantom(processed.result.finalTranscript, services_.recorder.speechSeconds(range)))
    processed.result.finalTranscript.clear();
  if (commits) {
    acceptStablePhrase(std::move(processed), endSampleIndex, session);
  } else {
    acceptTailPreview(processed, session);
  }
}

// Results ----------------------------------------------------------------------------------------

void LivePreviewController::acceptStablePhrase(ProcessedTranscription processed, long long endSampleIndex,
                                               const QUuid& session) {
  if (session != sessionID_) return;
  inFlight_ = false;
  // A phrase that arrives after the capture has stopped is dropped without moving committedIndex_.
  // Its audio thus stays behind the last committed phrase and counts as uncommitted for the
  // finish.
  if (!services_.recorder.isCaptureRunning()) return;
  const auto& behavior = services_.controller.activeDictationBehavior();
  const QString expanded = SnippetEngine::apply(processed.result.finalTranscript, behavior.snippets,
                                                !behavior.snippets.isEmpty(), behavior.snippetBundleID)
                               .text;
  const ProcessedTranscription phrase = processed.replacingFinalTranscript(expanded, 0);
  // Both indices jump to the end of the phrase, and the tail agreement starts afresh, because
  // earlier tail decodes covered audio that is now committed. After a phrase ending at 56000, the
  // next tail begins there.
  committedIndex_ = tailPreviewedIndex_ = endSampleIndex;
  tailAgreement_.reset();
  stableRaw_ = StableTranscriptComposer::appending(phrase.result.rawTranscript, stableRaw_);
  // Holds every committed phrase, typed or not. Each phrase with words also ends up in either
  // inserted_ or pending_; while it is being typed it is in neither.
  stableFinal_ = StableTranscriptComposer::appending(phrase.result.finalTranscript, stableFinal_);
  correctionCount_ += phrase.result.correctionCount;
  processingDuration_ += phrase.result.processingDurationSeconds;
  usages_.insert(usages_.end(), phrase.correctionUsages.begin(), phrase.correctionUsages.end());
  services_.state.setLiveTranscriptPreview(withVoiceCommands(stableFinal_));
  storePartialTranscript();
  // A phrase with no words (a phantom, or nothing heard) has nothing to type, not even a space.
  if (phrase.result.finalTranscript.trimmed().isEmpty()) return;
  if (!mayInsertLive()) {
    // With commit on pause off, all phrases gather here and insertionBlocked_ stays as it was.
    pending_ = StableTranscriptComposer::appending(phrase.result.finalTranscript, pending_);
    // Once one phrase waits for the end, every later one does, so the text stays in order.
    if (commitOnPause()) insertionBlocked_ = true;
    return;
  }
  insertPhrase(phrase.result.finalTranscript, session);
}

bool LivePreviewController::mayInsertLive() const {
  if (!commitOnPause() || insertionBlocked_) return false;
  const auto& behavior = services_.controller.activeDictationBehavior();
  DictationFinishing::EarlyInsertionFacts facts;
  facts.speechInputMode = behavior.speechInputMode;
  facts.formattingMode = behavior.formattingMode;
  facts.reviewBeforeInsert = InsertionPreferences::reviewBeforeInsert(services_.defaults);
  facts.hasSelectedText = !behavior.selectedText.isEmpty();
  // Always true here, as acceptStablePhrase has already returned for a phrase without words.
  facts.hasLiveText = true;
  facts.accessibilityTrusted = services_.target.isAccessibilityTrusted();
  facts.targetProcessIdentifier = targetProcess_;
  facts.frontmostApplication = services_.target.frontmostApplication();
  return DictationFinishing::allowsEarlyInsertion(facts);
}

void LivePreviewController::insertPhrase(const QString& finalText, const QUuid& session) {
  const auto& defaults = services_.defaults;
  // Typing takes a while; the next phrase waits for it, so that phrases reach the target in order.
  inFlight_ = true;
  insertingPhrase_ = true;
  QPointer<LivePreviewController> self(this);
  // The space keeps the next phrase apart: "Hello there." is typed as "Hello there. ". inserted_
  // records the phrase without this space and without the voice commands, so it can differ from
  // what the field holds.
  services_.target.insert(withVoiceCommands(finalText) + QLatin1Char(' '), InsertionPreferences::copyOnly(defaults),
                          InsertionPreferences::restoreClipboard(defaults), InsertionPreferences::appRules(defaults),
                          [self, session, dictation = dictationID_, finalText](TextInserter::InsertResult result) {
                            if (!self || self->dictationID_ != dictation) return;
                            // After a stop the session differs, and inFlight_ is no longer this
                            // phrase's to clear. The text below is still recorded, since the
                            // dictation is the same.
                            if (self->sessionID_ == session) self->inFlight_ = false;
                            if (result == TextInserter::InsertResult::pasted) {
                              self->inserted_ = StableTranscriptComposer::appending(finalText, self->inserted_);
                              // The caret's old surroundings no longer describe what is before it.
                              self->services_.controller.activeDictationBehavior().textBeforeCursor.clear();
                            } else {
                              // Any result other than pasted counts as not typed: the phrase waits
                              // for the finish, and the later ones queue behind it.
                              self->pending_ = StableTranscriptComposer::appending(finalText, self->pending_);
                              self->insertionBlocked_ = true;
                            }
                            // Comes last, so that those waiting find inserted_ and pending_
                            // already updated.
                            self->phraseInsertionSettled();
                          });
}

void LivePreviewController::storePartialTranscript() {
  const auto& historyID = services_.controller.activeHistoryID();
  if (!historyID || hooks_.isNonPersistent(*historyID) ||
      !storage::HistoryPreferences(services_.defaults).isHistoryEnabled())
    return;
  const int sequence = ++partialStoreSequence_;
  const QUuid id = *historyID;
  QPointer<LivePreviewController> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, sequence, id] {
        // The record's id is captured when the write is queued, but the texts are read only now.
        // The sequence keeps a new dictation's texts out of an old record: with writes 4 and 5
        // queued, a finalisation or reset sets the mark to 5 and both are skipped, while write 6
        // goes through.
        if (!self || self->finalizedPartialStoreSequence_ >= sequence) return;
        // A failed partial write changes nothing: the final write, queued after it, replaces it anyway.
        self->services_.history.onOpenStore(
            [id, raw = self->stableRaw_, finalText = self->stableFinal_, count = self->correctionCount_](
                storage::DictationVault& vault) { (void)vault.storePartialTranscript(id, raw, finalText, count); });
      },
      Qt::QueuedConnection);
}

void LivePreviewController::acceptTailPreview(const ProcessedTranscription& processed, const QUuid& session) {
  if (session != sessionID_) return;
  inFlight_ = false;
  if (!services_.recorder.isCaptureRunning()) return;
  // Each tail decode is handed to the agreement, even when nothing is shown for it. An empty
  // answer leaves the current preview standing instead of blanking it.
  const QString agreed = tailAgreement_.agreed(processed.result.finalTranscript);
  if (agreed.isEmpty()) return;
  // The tail is joined to the committed text for display only; stableFinal_ does not change, and
  // the same audio is decoded again when its phrase is committed.
  const QString preview = withVoiceCommands(StableTranscriptComposer::appending(agreed, stableFinal_));
  if (preview != services_.state.liveTranscriptPreview()) services_.state.setLiveTranscriptPreview(preview);
}

}  // namespace pellumar::app
