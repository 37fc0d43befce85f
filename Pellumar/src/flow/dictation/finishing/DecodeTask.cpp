/*
 * Turns a finished recording into the text that the completion receives. The text comes from the
 * pieces of a long dictation, from the phrases committed live plus a decode of the rest, or from a
 * decode of the whole recording, which is also the way back when one of the first two fails. All
 * three meet in the same correction step, after which live text already typed into the target is
 * replaced if that is still possible. The steps are chained by callbacks that hold the task by
 * shared pointer and stop without a result once the owner is gone.
 */
#include "flow/dictation/finishing/DecodeTask.h"

#include <QFuture>
#include <QUrl>

#include "flow/dictation/shared/DictationPerformanceEvents.h"
#include "flow/dictation/transcript/ChosenEngineFailure.h"
#include "flow/dictation/transcript/LivePreviewDecoding.h"
#include "pellumar/core/live/StableTranscriptComposer.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"

namespace pellumar::app {

DecodeTask::DecodeTask(QObject* owner, Services services, Inputs inputs)
    : owner_(owner), services_(services), inputs_(std::move(inputs)) {}

// No one else keeps the task: each step passes the shared pointer on to the next callback, and the
// task goes when the last of them is released. A step that failed to pass it on would end the
// work.
void DecodeTask::start(QObject* owner, Services services, Inputs inputs) {
  auto task = std::shared_ptr<DecodeTask>(new DecodeTask(owner, services, std::move(inputs)));
  task->run(task);
}

void DecodeTask::mark(DictationPerformanceTrace::Stage stage) const {
  if (const auto& trace = inputs_.behavior->performanceTrace) trace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

// May be empty, when the live preview left nothing to use; both callers check for it.
std::optional<ProcessedTranscription> DecodeTask::fallbackTranscription() const {
  return inputs_.livePreviewFallback.processed(inputs_.whisperModelID);
}

void DecodeTask::run(std::shared_ptr<DecodeTask> self) {
  // Without a registry nothing is tried, not even the live text: the failure goes straight to the
  // completion.
  if (!inputs_.registry) {
    mark(DictationPerformanceTrace::Stage::failed);
    if (owner_)
      services_.completion.handleTranscriptionFailure(EngineError::noEngineAvailable().localizedDescription(),
                                                      inputs_.recordedAudio, inputs_.historyID);
    return;
  }
  DictationPerformanceEvents::record("DecodeStarted");
  mark(DictationPerformanceTrace::Stage::decodeRequested);
  // A long dictation goes first: if both are there, the committed remainder is left unused.
  if (inputs_.committedRemainder && !inputs_.longDictation) {
    decodeCommittedRemainder(std::move(self));
    return;
  }
  if (!inputs_.longDictation) {
    transcribe(std::move(self));
    return;
  }
  // The tail is moved into the call, so the pieces can be finished only once; that is why a
  // failure falls back to the recording file.
  inputs_.longDictation->finish(std::move(inputs_.longDictationTail))
      .then(owner_.data(), [self](std::optional<QString> joined) {
        if (!self->owner_) return;
        if (!joined) {
          // The pieces gave nothing usable: the whole recording is decoded instead.
          self->transcribe(self);
          return;
        }
        // The joined text is wrapped as a result so that it passes through the same correction as
        // a decode of the whole recording.
        const TranscriptionResult result(*joined, *joined, 0, false, self->inputs_.longDictation->modelID(), 0, {}, 0, {},
                                         {}, false, false, SubtitleTimingSource::word);
        self->decoded(self, result);
      });
}

// Decodes the whole recording from its file. It needs nothing from the pieces or the committed
// phrases, so it can still run after either has failed.
void DecodeTask::transcribe(std::shared_ptr<DecodeTask> self) {
  const ActiveDictationBehavior& behavior = *inputs_.behavior;
  // An empty context is passed as no prompt at all.
  const std::optional<QString> prompt = behavior.context.isEmpty() ? std::nullopt : std::optional<QString>(behavior.context);
  // Engines mark their own stages on the trace bound while the call is made.
  QFuture<EngineRegistry::Transcription> transcription =
      DictationPerformanceContext::withTrace(behavior.performanceTrace, [&] {
        return inputs_.registry->transcribeReportingFailures(
            QUrl::fromLocalFile(inputs_.recordedAudio.path), behavior.languageProfile,
            SelectedEnginePreferences::load(behavior.languageProfile, services_.defaults), prompt, {});
      });
  transcription.then(owner_.data(), [self](EngineRegistry::Transcription answered) {
    if (!self->owner_) return;
    // Looked up on success too: another engine may have answered after the chosen one failed.
    const auto chosen = self->chosenEngineFailure(answered.failures);
    // A function and not a value, since it reads the chosen failure: it may be called only where
    // there is one.
    const auto name = [&] { return ChosenEngineFailure::engineName(*self->inputs_.registry, chosen->engineID); };
    if (!answered.outcome) {
      // The error names the engine the user chose, not whichever one was tried last.
      self->transcriptionFailed(chosen ? ChosenEngineFailure::failureMessage(name(), chosen->failure)
                                       : answered.outcome.error().localizedDescription());
      return;
    }
    // The text of the other engine is used all the same; the notice only says that the chosen one
    // didn't deliver it.
    if (chosen) {
      self->services_.showNotice(ChosenEngineFailure::fallbackNotice(name(), chosen->failure),
                                 ChosenEngineFailure::noticeSeconds);
    }
    self->decoded(self, *answered.outcome);
  });
}

std::optional<FailedEngine> DecodeTask::chosenEngineFailure(const std::vector<FailedEngine>& failures) const {
  return ChosenEngineFailure::of(failures,
                                 SelectedEnginePreferences::load(inputs_.behavior->languageProfile, services_.defaults));
}

// Reads only what was said after the last committed phrase and joins it to the phrases, so the
// part already decoded isn't decoded again.
void DecodeTask::decodeCommittedRemainder(std::shared_ptr<DecodeTask> self) {
  const LivePreviewFallback& committed = inputs_.livePreviewFallback;
  // The model that wrote the committed phrases is named for the whole text; the dictation's own
  // model stands in if the preview left no name.
  const QString modelID = committed.modelID.isEmpty() ? inputs_.whisperModelID : committed.modelID;
  // The committed phrases' raw text and the rest's, as if one decode had read them both: the
  // dictation's processing (rules, formatting, a spoken edit) then runs over the whole text.
  const auto joinedWith = [modelID, committedRaw = committed.rawTranscript](const QString& rest) {
    const QString joined = StableTranscriptComposer::appending(rest, committedRaw);
    return TranscriptionResult(joined, joined, 0, false, modelID, 0, {}, 0, {}, {}, false, false,
                               SubtitleTimingSource::word);
  };
  std::vector<float> rest = std::move(*inputs_.committedRemainder);
  inputs_.committedRemainder.reset();
  // Two cases share this test. Without an engine the rest can't be read, so the whole recording is
  // decoded. With one but too few samples, the committed text alone is the result: if the minimum
  // were 8000, a rest of 7999 would be left out and one of 8000 decoded.
  if (!committed.engine || static_cast<long long>(rest.size()) < LivePreviewFallback::minimumRemainderSamples) {
    if (!committed.engine) {
      transcribe(std::move(self));
      return;
    }
    decoded(std::move(self), joinedWith(QString()));
    return;
  }
  const ActiveDictationBehavior& behavior = *inputs_.behavior;
  const std::optional<QString> prompt = behavior.context.isEmpty() ? std::nullopt : std::optional<QString>(behavior.context);
  LivePreviewDecoding::transcribePreview(committed.engine, std::move(rest), behavior.languageProfile, prompt, {})
      .then(owner_.data(), [self, joinedWith](Expected<TranscriptionResult, EngineFailure> outcome) {
        if (!self->owner_) return;
        if (outcome) {
          self->decoded(self, joinedWith(outcome->rawTranscript));
          return;
        }
        // Only the no-speech error counts as an answer, an empty rest; any other failure says
        // nothing about what was spoken.
        const auto* whisperError = outcome.error().whisperError();
        if (whisperError && *whisperError == WhisperTranscriptionError::noSpeech) {
          // Nothing was said after the last phrase.
          self->decoded(self, joinedWith(QString()));
          return;
        }
        // The rest could not be read on its own: the whole recording is decoded instead.
        self->transcribe(self);
      });
}

// All ways of decoding meet here, so the trace marks and the correction are the same for each.
void DecodeTask::decoded(std::shared_ptr<DecodeTask> self, const TranscriptionResult& result) {
  mark(DictationPerformanceTrace::Stage::decodeFinished);
  DictationPerformanceEvents::record("DecodeFinished");
  services_.corrections.refine(
      result, *inputs_.behavior, services_.processing, owner_.data(),
      [self](ProcessedTranscription processed) {
        if (self->owner_) self->corrected(self, std::move(processed));
      },
      inputs_.recordedAudio.path);
}

void DecodeTask::corrected(std::shared_ptr<DecodeTask> self, ProcessedTranscription processed) {
  // Nothing was typed while the user spoke, so there is nothing to replace and the completion gets
  // the text with the already-inserted flag off.
  if (inputs_.earlyInsertedText->isEmpty()) {
    services_.completion.complete(std::move(processed), inputs_.recordedAudio, inputs_.historyID, std::nullopt, false,
                                  *inputs_.behavior, {});
    return;
  }
  upgradeEarlyText(std::move(self), std::move(processed));
}

void DecodeTask::upgradeEarlyText(std::shared_ptr<DecodeTask> self, ProcessedTranscription processed) {
  if (!owner_) return;
  // The formatting may wait on the text model: it runs off the main thread, and the target is
  // focused once its text is back.
  services_.processing.enhanceForModeInBackground(
      std::move(processed), *inputs_.behavior, owner_.data(),
      [self](ProcessedTranscription enhanced) { self->replaceEarlyText(self, std::move(enhanced)); });
}

// Brings the target to the front, then swaps the text typed live for the final one. The work sits
// in a callback because the focus answers later, and it holds its own copy of the text.
void DecodeTask::replaceEarlyText(std::shared_ptr<DecodeTask> self, ProcessedTranscription enhanced) {
  if (!owner_) return;
  auto finish = [self, enhanced](bool activated) {
    if (!self->owner_) return;
    auto& services = self->services_;
    const auto& inputs = self->inputs_;
    // The typed text is touched only if there is something to put in its place, secure input is
    // off, and the target was activated and is in front. Otherwise the live text stays in the
    // field, and the completion is told so.
    if (enhanced.result.finalTranscript.isEmpty() || services.target.isSecureInputEnabled() || !activated ||
        !DictationTextTarget::targetIsFrontmost(inputs.targetProcessIdentifier, services.target.frontmostApplication())) {
      self->completeUpgrade(enhanced, false);
      return;
    }
    // The early text says what is expected before the caret. The new text gets one space at its
    // end, so "Hello" goes in as "Hello " and the next words don't stick to it.
    services.target.replaceTextBeforeCaret(*inputs.earlyInsertedText, enhanced.result.finalTranscript + QLatin1Char(' '),
                                           [self, enhanced](TextInserter::ReplaceResult result) {
                                             if (self->owner_)
                                               self->completeUpgrade(enhanced,
                                                                     result == TextInserter::ReplaceResult::replaced);
                                           });
  };
  services_.target.focusDictationTarget(inputs_.targetProcessIdentifier, false, std::move(finish));
}

// The completion must get the text that really stands in the target: the final one after a
// replacement, otherwise the live preview's. If the preview has none, the final result is kept
// with its transcript swapped for the typed text, trimmed: "Hello there " becomes "Hello there".
void DecodeTask::completeUpgrade(const ProcessedTranscription& enhanced, bool replaced) {
  // What stays in the target when the replacement did not happen is the live text.
  std::optional<ProcessedTranscription> completed =
      replaced ? std::optional<ProcessedTranscription>(enhanced) : fallbackTranscription();
  if (!completed) completed = enhanced.replacingFinalTranscript(inputs_.earlyInsertedText->trimmed(), 0);
  // The empty text and the flag say that the target already has its text, so nothing more is to be
  // typed.
  services_.completion.complete(std::move(*completed), inputs_.recordedAudio, inputs_.historyID, QString(), true,
                                *inputs_.behavior, {});
}

// A failed decode isn't yet a failed dictation: if the live preview has text, that becomes the
// result, and neither the failure mark nor the message is passed on.
void DecodeTask::transcriptionFailed(const QString& message) {
  const auto fallback = fallbackTranscription();
  if (!fallback) {
    mark(DictationPerformanceTrace::Stage::failed);
    services_.completion.handleTranscriptionFailure(message, inputs_.recordedAudio, inputs_.historyID);
    return;
  }
  // Decides what is left to insert. With live text already typed, that is an empty string and the
  // flag is on; with none, it is the preview's transcript and the flag is off.
  const bool alreadyInserted = !inputs_.earlyInsertedText->isEmpty();
  // The live text is used as it stands: the formatting pass does not run on it.
  services_.completion.complete(*fallback, inputs_.recordedAudio, inputs_.historyID,
                                alreadyInserted ? QString() : fallback->result.finalTranscript, alreadyInserted,
                                *inputs_.behavior, {});
}

}  // namespace pellumar::app
