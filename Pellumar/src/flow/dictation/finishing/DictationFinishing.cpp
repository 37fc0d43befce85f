/*
 * Carries one stopped recording through a chain of steps that all work on a single shared Stop,
 * from finish through the context, selection and history steps to the start of the decode. The
 * asynchronous steps hold the Stop by shared pointer and this object by QPointer, so an answer
 * that comes after the object is gone does nothing. Order matters around the live preview: its
 * samples are copied before the recorder releases them, and its text and target are read before
 * its session is reset. Every path that ends or hands on the dictation calls endStop, which clears
 * the stopping flag.
 */
#include "flow/dictation/finishing/DictationFinishing.h"

#include <QPointer>

#include "flow/dictation/shared/DictationPerformanceEvents.h"
#include "flow/insertion/FocusedFieldReadWait.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/core/audio/RecorderError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"

namespace pellumar::app {

// Stays alive as long as a step or a pending callback holds it. The decode inputs are filled in
// piece by piece along the chain and moved into the task at its end.
struct DictationFinishing::Stop {
  FinishedRecording recording;
  std::shared_ptr<DictationPerformanceTrace> trace;
  bool liveSamples = false;
  std::shared_ptr<LongDictationSession> longDictation;
  std::shared_ptr<ActiveDictationBehavior> behavior;
  std::optional<QUuid> historyID;
  DecodeTask::Inputs decode;
  std::vector<float> liveRemainder;

  void mark(DictationPerformanceTrace::Stage stage) const {
    if (trace) trace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
  }
};

DictationFinishing::DictationFinishing(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

bool DictationFinishing::allowsEarlyInsertion(const EarlyInsertionFacts& facts) {
  // One failed condition is enough to refuse: with live text, permission and the right application
  // in front, a non-empty selection still gives false, and the decode starts with nothing typed.
  return facts.speechInputMode != SpeechInputMode::quiet &&
         LiveDictationPreferences::shouldInsertPreview(facts.formattingMode, facts.reviewBeforeInsert) &&
         !facts.hasSelectedText && facts.hasLiveText && facts.accessibilityTrusted &&
         DictationTextTarget::targetIsFrontmost(facts.targetProcessIdentifier, facts.frontmostApplication);
}

bool DictationFinishing::hasCommittedPhrases() const {
  // Reads the preview's fallback afresh on each call, so it has to be asked before
  // resetLivePreviewSession; both callers do so.
  return LiveDictationPreferences::isCommitOnPauseEnabled(services_.defaults) &&
         !hooks_.livePreviewFallback().rawTranscript.isEmpty();
}

void DictationFinishing::endStop() { services_.state.setStoppingRecording(false); }

void DictationFinishing::finish(FinishedRecording recording) {
  auto stop = std::make_shared<Stop>();
  stop->recording = std::move(recording);
  auto& active = services_.controller.activeDictationBehavior();
  stop->trace = stop->recording.behavior.performanceTrace ? stop->recording.behavior.performanceTrace
                                                          : active.performanceTrace;
  // With no trace from either source, a new one starts now. The two stages already passed are
  // marked at this moment, so it shows next to no time between them.
  if (!stop->trace) {
    stop->trace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
    stop->mark(DictationPerformanceTrace::Stage::finishRequested);
    stop->mark(DictationPerformanceTrace::Stage::captureStopped);
  }
  // Written back so that the copy continueWithSelection takes of the active behaviour carries the
  // same trace, even one created just above.
  active.performanceTrace = stop->trace;
  stop->liveSamples = services_.controller.takeLiveSamplesEnabledForRecording();
  hooks_.stopLivePreviewScheduling();
  stop->longDictation = hooks_.takeLongDictation();
  const auto pending = services_.controller.focusedFieldReadCompletion();
  // With no read to wait for, or one already answered, the chain goes on within this same call.
  if (!pending || pending->isResolved()) {
    continueAfterContext(stop);
    return;
  }
  // A read still under way ends inside its own answer or time-out: the stop goes on from the
  // event loop, outside that callback.
  QPointer<DictationFinishing> self(this);
  FocusedFieldReadWait::wait(services_.controller, services_.clock, FocusedFieldReadWait::finishTimeoutSeconds,
                             [self, stop] {
                               if (!self) return;
                               // Qt drops a queued call whose context object is destroyed before
                               // delivery, so the inner lambda can use self without a second
                               // check.
                               QMetaObject::invokeMethod(
                                   self.data(), [self, stop] { self->continueAfterContext(stop); },
                                   Qt::QueuedConnection);
                             });
}

void DictationFinishing::continueAfterContext(std::shared_ptr<Stop> stop) {
  stop->mark(DictationPerformanceTrace::Stage::contextReady);
  QPointer<DictationFinishing> self(this);
  services_.controller.takeEditSelection([self, stop](std::optional<QString> selection) {
    if (!self) return;
    // No value lets the stop go on with selectedText untouched. A value of spaces alone trims to
    // empty and ends the dictation here, while any other text is stored as it came, untrimmed.
    if (selection) {
      if (selection->trimmed().isEmpty()) {
        stop->mark(DictationPerformanceTrace::Stage::failed);
        self->services_.controller.dropEditWithoutSelection(stop->recording.audio);
        self->endStop();
        return;
      }
      self->services_.controller.activeDictationBehavior().selectedText = *selection;
    }
    self->continueWithSelection(stop);
  });
}

void DictationFinishing::continueWithSelection(std::shared_ptr<Stop> stop) {
  // Copied only now because the trace and the edit selection were written into the active
  // behaviour by the earlier steps; an earlier copy would lack them.
  stop->behavior = std::make_shared<ActiveDictationBehavior>(services_.controller.activeDictationBehavior());
  stop->behavior->heardSpeech = services_.recorder.heardSpeech();
  if (stop->longDictation) stop->decode.longDictationTail = hooks_.longDictationTail(*stop->longDictation);
  DictationPerformanceEvents::record("RecordingStopped");
  // The live samples after the last committed phrase, before the recorder lets them go: the rest
  // to decode after phrases that were typed, or after phrases committed on pause but kept back.
  if (stop->liveSamples && (!hooks_.liveInsertedStableTranscript().isEmpty() || hasCommittedPhrases()))
    stop->liveRemainder = hooks_.liveRemainingSamples();
  services_.recorder.releaseCapturedSamples();

  const auto& audio = stop->recording.audio;
  if (!audio) {
    hooks_.resetLivePreviewSession();
    services_.controller.showError(tr("No recording was captured."));
    endStop();
    return;
  }
  // Unlike the case without audio, there is a recording to pass on here, so the completion flow
  // gets it together with its history ID.
  if (audio->writeFailed) {
    hooks_.resetLivePreviewSession();
    services_.completion.handleTranscriptionFailure(RecorderErrors::description(RecorderError::writeFailed), *audio,
                                                    services_.controller.takeActiveHistoryID());
    endStop();
    return;
  }
  stop->historyID = services_.controller.takeActiveHistoryID();
  // Noted before the store is asked, so the record already counts as in flight while it is being
  // marked. A dictation without a record writes none here, replacing any earlier ID.
  services_.records.transcribingHistoryID = stop->historyID;
  services_.state.setPhase(AppState::Phase::transcribing());
  hooks_.refreshStartStopTitle();
  if (!stop->historyID) {
    startDecode(stop);
    return;
  }
  QPointer<DictationFinishing> self(this);
  // The first callable captures just the ID and the duration, by value, so it depends on neither
  // this object nor the Stop. The second one receives its status.
  services_.history.onStore(
      [id = *stop->historyID, duration = stop->recording.audio->durationSeconds](
          DictationHistoryAccess::OpenedStore opened) -> Status<storage::VaultError> {
        // A store that did not open returns the same kind of error as a failed marking, so one
        // branch below handles both.
        if (!opened) return unexpected(opened.error());
        return (*opened)->markTranscribing(id, duration);
      },
      [self, stop](Status<storage::VaultError> marked) {
        if (!self) return;
        if (!marked) {
          self->services_.completion.handleTranscriptionFailure(storage::describe(marked.error()),
                                                                *stop->recording.audio, stop->historyID);
          self->endStop();
          return;
        }
        self->startDecode(stop);
      });
}

// Outside the first-run test the host's registry passes through unchanged. For the test a separate
// registry with one engine is built, and the host's own is left as it was.
std::shared_ptr<const EngineRegistry> DictationFinishing::decodeRegistry(const ActiveDictationBehavior& behavior) const {
  auto registry = services_.engines.engineRegistry();
  if (!registry || !hooks_.isFirstRunTestDictation()) return registry;
  // The first-run test proves the engine the user chose: nothing else may stand in for it.
  const auto engine = registry->preferredEngine(behavior.languageProfile,
                                                SelectedEnginePreferences::load(behavior.languageProfile, services_.defaults));
  if (!engine) return nullptr;
  return std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{engine}, QStringList());
}

void DictationFinishing::startDecode(std::shared_ptr<Stop> stop) {
  // Non-empty text here means phrases are already typed. With live samples on, the live commit
  // completion then takes over with the remaining samples, and no DecodeTask starts.
  const QString committed = hooks_.liveInsertedStableTranscript();
  if (stop->liveSamples && !committed.isEmpty()) {
    if (stop->longDictation) stop->longDictation->cancel();
    const auto target = services_.controller.dictationTargetProcessIdentifier();
    hooks_.startLiveCommitCompletion(LiveCommit{stop->behavior, *stop->recording.audio, stop->historyID, target, committed,
                                                std::move(stop->liveRemainder)});
    endStop();
    return;
  }
  auto& decode = stop->decode;
  // Fetched before the reset below, because the early text, the engine check and a failed decode
  // rely on it. If phrases were committed up to second 15 of a 20-second recording, only the last
  // 5 seconds go into committedRemainder; without a recorded engine it stays unset and the whole
  // recording is decoded.
  decode.livePreviewFallback = hooks_.livePreviewFallback();
  // Phrases committed on pause but not typed (the text waits for formatting or a review, or the
  // field took none): they are decoded already, so only the rest after them is.
  if (stop->liveSamples && !stop->longDictation && hasCommittedPhrases() && decode.livePreviewFallback.engine)
    decode.committedRemainder = std::move(stop->liveRemainder);
  // The live preview's target comes first and the dictation's own is the substitute; both may be
  // absent.
  decode.targetProcessIdentifier = hooks_.liveTargetProcessIdentifier();
  if (!decode.targetProcessIdentifier) decode.targetProcessIdentifier = services_.controller.dictationTargetProcessIdentifier();
  hooks_.resetLivePreviewSession();
  services_.state.setLiveTranscriptPreview(QString());
  QPointer<DictationFinishing> self(this);
  // The decode is set up only once the insertion has answered, so earlyInsertedText is settled by
  // the time the task receives it.
  insertEarly(stop, [self, stop] {
    if (!self) return;
    auto& decode = stop->decode;
    decode.registry = self->decodeRegistry(*stop->behavior);
    decode.behavior = stop->behavior;
    decode.recordedAudio = *stop->recording.audio;
    decode.historyID = stop->historyID;
    decode.longDictation = stop->longDictation;
    decode.whisperModelID = self->hooks_.whisperModelID();
    DecodeTask::Services services{self->services_.defaults, self->services_.completion, self->services_.target,
                                  self->services_.processing,
                                  TranscriptCorrections(self->services_.history, self->services_.defaults,
                                                        self->services_.wordCheck, self.data())};
    services.showNotice = self->hooks_.showNotice;
    // Leaves the Stop's decode inputs moved from, so they must not be read after this line.
    DecodeTask::start(self, std::move(services), std::move(decode));
    self->endStop();
  });
}

// Calls then at once when early typing is not allowed, otherwise from the insertion's answer,
// whatever the result.
void DictationFinishing::insertEarly(std::shared_ptr<Stop> stop, std::function<void()> then) {
  const auto& behavior = *stop->behavior;
  const auto& defaults = services_.defaults;
  auto& target = services_.target;
  EarlyInsertionFacts facts;
  facts.speechInputMode = behavior.speechInputMode;
  facts.formattingMode = behavior.formattingMode;
  facts.reviewBeforeInsert = InsertionPreferences::reviewBeforeInsert(defaults);
  facts.hasSelectedText = !behavior.selectedText.isEmpty();
  // Judged by finalTranscript, the text that would be typed, whereas hasCommittedPhrases looks at
  // rawTranscript.
  facts.hasLiveText = !stop->decode.livePreviewFallback.finalTranscript.isEmpty();
  facts.accessibilityTrusted = target.isAccessibilityTrusted();
  facts.targetProcessIdentifier = stop->decode.targetProcessIdentifier;
  facts.frontmostApplication = target.frontmostApplication();
  if (!allowsEarlyInsertion(facts)) {
    then();
    return;
  }
  // The trailing space is part of what is typed and of what is remembered: "See you soon" goes in,
  // and is kept, as 13 characters, not 12.
  const QString text = stop->decode.livePreviewFallback.finalTranscript + QLatin1Char(' ');
  QPointer<DictationFinishing> self(this);
  target.insert(text, InsertionPreferences::copyOnly(defaults), InsertionPreferences::restoreClipboard(defaults),
                InsertionPreferences::appRules(defaults),
                [self, stop, text, then = std::move(then)](TextInserter::InsertResult result) {
                  if (!self) return;
                  // Only text that really reached the field is upgraded later; a copy or a blocked
                  // insertion leaves the dictation as if nothing had been typed.
                  if (result == TextInserter::InsertResult::pasted) {
                    *stop->decode.earlyInsertedText = text;
                    self->services_.state.setPhase(AppState::Phase::inserting());
                  }
                  then();
                });
}

}  // namespace pellumar::app
