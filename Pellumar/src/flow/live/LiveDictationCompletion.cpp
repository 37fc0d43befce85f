#include "flow/live/LiveDictationCompletion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

#include <utility>

#include "flow/dictation/transcript/LivePreviewDecoding.h"
#include "flow/live/WholeReadingCopy.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/live/StableTranscriptComposer.h"
#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace pellumar::app {

namespace {

using Stage = DictationPerformanceTrace::Stage;

void mark(const ActiveDictationBehavior& behavior, Stage stage) {
  if (behavior.performanceTrace) behavior.performanceTrace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

std::optional<QString> promptOf(const ActiveDictationBehavior& behavior) {
  if (behavior.context.isEmpty()) return std::nullopt;
  return behavior.context;
}

QString modelIDOf(const SpeechEngine* engine) {
  if (!engine) return QStringLiteral("unknown");
  if (const auto* whisper = dynamic_cast<const WhisperSpeechEngine*>(engine)) return whisper->modelID();
  return engine->descriptor().id;
}

}  // namespace

LiveDictationCompletion::LiveDictationCompletion(Services services, QObject* parent)
    : QObject(parent), services_(services) {}

LiveDictationCompletion::~LiveDictationCompletion() { endReading(); }

void LiveDictationCompletion::endReading() {
  stopReading();
  removeCopy(readingCopy_);
}

void LiveDictationCompletion::removeCopy(const QString& path) {
  if (path.isEmpty()) return;
  QFile::remove(path);
  if (path == readingCopy_) readingCopy_.clear();
}

QString LiveDictationCompletion::withVoiceCommands(const QString& text, const ActiveDictationBehavior& behavior) const {
  return LocalVoiceCommandEngine::apply(text, behavior.languageProfile.inputLanguageCode, behavior.voiceCommandsEnabled)
      .text;
}

std::shared_ptr<SpeechEngine> LiveDictationCompletion::remainderEngine() const {
  if (const auto& engine = services_.live.previewEngine()) return engine;
  const auto registry = services_.engines.engineRegistry();
  if (!registry) return nullptr;
  for (const auto& engine : registry->engines())
    if (dynamic_cast<const WhisperSpeechEngine*>(engine.get())) return engine;
  return nullptr;
}

void LiveDictationCompletion::complete(Finish finish) {
  // A reading of an earlier dictation would replace text this one is about to type after.
  stopReading();
  reading_ = std::stop_source();
  finish.readsWholeRecordingAfter = services_.engines.engineRegistry() != nullptr;
  completeFromSegments(remainderEngine(), std::move(finish));
}

void LiveDictationCompletion::readWholeRecording(TypedDictation typed) {
  const auto registry = services_.engines.engineRegistry();
  if (!registry) {
    QFile::remove(typed.recordingCopy);
    return;
  }
  readingCopy_ = typed.recordingCopy;
  const ActiveDictationBehavior& behavior = *typed.behavior;
  const std::stop_token stop = reading_.get_token();
  auto transcription = registry->transcribe(QUrl::fromLocalFile(typed.recordingCopy), behavior.languageProfile,
                                            SelectedEnginePreferences::load(behavior.languageProfile, services_.defaults),
                                            promptOf(behavior), stop);
  QPointer<LiveDictationCompletion> self(this);
  transcription.then(this, [self, stop, typed = std::move(typed)](Expected<TranscriptionResult, EngineFailure> decoded) {
    if (!self) {
      QFile::remove(typed.recordingCopy);
      return;
    }
    if (stop.stop_requested() || !decoded) {
      self->removeCopy(typed.recordingCopy);
      return;
    }
    // The copy serves the word check too, which listens to it again; it goes once that is done.
    self->services_.corrections.refine(
        *decoded, *typed.behavior, self->services_.processing, self.data(),
        [self, stop, typed](ProcessedTranscription processed) {
          if (!self) {
            QFile::remove(typed.recordingCopy);
            return;
          }
          self->removeCopy(typed.recordingCopy);
          if (stop.stop_requested()) return;
          // The formatting may wait on the text model: off the main thread. A new dictation
          // begun meanwhile stops this reading, and the late text is dropped.
          self->services_.processing.enhanceForModeInBackground(
              std::move(processed), *typed.behavior, self.data(),
              [self, stop, typed](ProcessedTranscription upgraded) {
                if (!self || stop.stop_requested()) return;
                self->replaceOnceDelivered(std::move(upgraded), typed, stop);
              });
        },
        typed.recordingCopy);
  });
}

void LiveDictationCompletion::replaceOnceDelivered(ProcessedTranscription upgraded, TypedDictation typed,
                                                   std::stop_token stop) {
  const auto delivery = std::exchange(typed.delivery, nullptr);
  if (!delivery || delivery->done) {
    replaceTypedText(upgraded, typed);
    return;
  }
  QPointer<LiveDictationCompletion> self(this);
  delivery->then = [self, stop, upgraded = std::move(upgraded), typed = std::move(typed)] {
    // A new dictation begun meanwhile stopped the reading: its text is dropped.
    if (self && !stop.stop_requested()) self->replaceTypedText(upgraded, typed);
  };
}

void LiveDictationCompletion::replaceTypedText(const ProcessedTranscription& upgraded, const TypedDictation& typed) {
  auto& target = services_.target;
  const QString& reading = upgraded.result.finalTranscript;
  // The target is not brought back: a user who went elsewhere keeps the text as typed.
  if (reading.isEmpty() || target.isSecureInputEnabled() ||
      !DictationTextTarget::targetIsFrontmost(typed.targetProcessIdentifier, target.frontmostApplication()))
    return;
  // What follows the dictation's text (the space after a typed phrase) stays as it was.
  const QString replacement = typed.textInField.endsWith(QLatin1Char(' ')) ? reading + QLatin1Char(' ') : reading;
  // A field that cannot be read or edited in place, or whose text before the caret is no longer
  // the dictation's (the user typed, moved the caret or the insertion went elsewhere), is left alone.
  QPointer<LiveDictationCompletion> self(this);
  target.replaceTextBeforeCaret(typed.textInField, replacement,
                                [self, reading, historyID = typed.historyID](TextInserter::ReplaceResult result) {
                                  if (self && result == TextInserter::ReplaceResult::replaced)
                                    self->recordReplacement(reading, historyID);
                                });
}

void LiveDictationCompletion::recordReplacement(const QString& reading, const std::optional<QUuid>& historyID) {
  // The field now holds the reading: the last dictation, pasted or copied again, is that text too.
  auto& state = services_.state;
  state.setLastTranscript(reading);
  if (auto last = state.lastDictation()) {
    last->text = reading;
    state.setLastDictation(std::move(last));
  }
  if (!historyID) return;
  const QUuid id = *historyID;
  // A record the completion flow left out (history off, a private dictation) is not there to update.
  services_.history.post([id, reading](DictationHistoryAccess::OpenedStore vault) {
    if (vault) (void)(*vault)->updateFinalTranscript(id, reading);
  });
}

void LiveDictationCompletion::completeFromSegments(std::shared_ptr<SpeechEngine> engine, Finish finish) {
  const QString modelID = modelIDOf(engine.get());
  if (!engine) {
    fail(EngineError::noEngineAvailable().localizedDescription(), finish);
    return;
  }
  if (static_cast<long long>(finish.remainingSamples.size()) < minimumRemainderSamples) {
    completeLiveRecording(std::nullopt, finish, modelID, false);
    return;
  }
  const ActiveDictationBehavior& behavior = *finish.behavior;
  std::vector<float> samples = std::move(finish.remainingSamples);
  QPointer<LiveDictationCompletion> self(this);
  mark(behavior, Stage::decodeRequested);
  LivePreviewDecoding::transcribePreview(engine, std::move(samples), behavior.languageProfile, promptOf(behavior), {})
      .then(this, [self, modelID, finish = std::move(finish)](Expected<TranscriptionResult, EngineFailure> decoded) {
        if (!self) return;
        mark(*finish.behavior, Stage::decodeFinished);
        if (decoded) {
          // The rest gets the user's rules and Dictionary words, as every committed phrase did.
          self->services_.corrections.refine(*decoded, *finish.behavior, self->services_.processing, self.data(),
                                             [self, modelID, finish](ProcessedTranscription processed) {
                                               if (self) self->completeLiveRecording(std::move(processed), finish, modelID, true);
                                             });
          return;
        }
        const auto* whisperError = decoded.error().whisperError();
        if (whisperError && *whisperError == WhisperTranscriptionError::noSpeech) {
          // Nothing was said after the last phrase.
          self->completeLiveRecording(std::nullopt, finish, modelID, false);
          return;
        }
        if (!self->services_.live.stableFinalTranscript().isEmpty()) {
          self->completeLiveRecording(std::nullopt, finish, modelID, true);
          return;
        }
        self->fail(decoded.error().localizedDescription(), finish);
      });
}

void LiveDictationCompletion::completeLiveRecording(std::optional<ProcessedTranscription> remaining,
                                                    const Finish& finish, const QString& modelID,
                                                    bool remainderWasExpected) {
  auto& live = services_.live;
  if (live.isInsertingPhrase()) {
    // A phrase is still being typed: read what is typed once it is in, or the finish would type
    // it again (or leave it out of the text the whole reading replaces).
    QPointer<LiveDictationCompletion> self(this);
    live.whenPhraseInserted([self, remaining, finish, modelID, remainderWasExpected] {
      if (self) self->completeLiveRecording(remaining, finish, modelID, remainderWasExpected);
    });
    return;
  }
  const ActiveDictationBehavior behavior = *finish.behavior;
  if (remaining) {
    const QString expanded = SnippetEngine::apply(remaining->result.finalTranscript, behavior.snippets,
                                                  !behavior.snippets.isEmpty(), behavior.snippetBundleID)
                                 .text;
    remaining = remaining->replacingFinalTranscript(expanded, 0);
  }
  const QString remainingRaw = remaining ? remaining->result.rawTranscript : QString();
  const QString remainingFinal = remaining ? remaining->result.finalTranscript : QString();
  const QString raw = StableTranscriptComposer::appending(remainingRaw, live.stableRawTranscript());
  const QString final = StableTranscriptComposer::appending(remainingFinal, live.stableFinalTranscript());
  if (final.isEmpty()) {
    fail(description(WhisperTranscriptionError::noSpeech), finish);
    return;
  }
  TranscriptionResult result(
      raw, final, live.stableCorrectionCount() + (remaining ? remaining->result.correctionCount : 0),
      !remaining && remainderWasExpected, modelID,
      live.stableProcessingDuration() + (remaining ? remaining->result.processingDurationSeconds : 0), {}, 0, {}, {},
      false, false, SubtitleTimingSource::word);
  std::vector<CorrectionUsage> usages = live.correctionUsages();
  if (remaining) usages.insert(usages.end(), remaining->correctionUsages.begin(), remaining->correctionUsages.end());
  ProcessedTranscription processed{std::move(result), std::move(usages), 1};

  std::optional<QString> insertionText;
  bool hasPriorInsertion = false;
  if (!live.insertedStableTranscript().isEmpty()) {
    // The typed phrases stay; only what was committed but not typed, and the rest, go in now.
    insertionText =
        withVoiceCommands(StableTranscriptComposer::appending(remainingFinal, live.pendingStableTranscript()), behavior);
    hasPriorInsertion = true;
  }
  std::optional<TypedDictation> typed;
  if (finish.readsWholeRecordingAfter && hasPriorInsertion) typed = typedDictation(finish, *insertionText);
  live.resetLivePreviewSession();
  std::function<void()> delivered;
  if (typed) {
    typed->delivery = std::make_shared<Delivery>();
    delivered = [delivery = typed->delivery] {
      delivery->done = true;
      if (auto then = std::exchange(delivery->then, nullptr)) then();
    };
  }
  services_.completion.complete(std::move(processed), finish.recordedAudio, finish.historyID, std::move(insertionText),
                                hasPriorInsertion, behavior, std::move(delivered));
  if (typed) readWholeRecording(std::move(*typed));
}

std::optional<LiveDictationCompletion::TypedDictation> LiveDictationCompletion::typedDictation(
    const Finish& finish, const QString& insertionText) const {
  // Each phrase went in with its voice commands and one space after it; the rest goes in as it is.
  const QString textInField =
      withVoiceCommands(services_.live.insertedStableTranscript(), *finish.behavior) + QLatin1Char(' ') + insertionText;
  // The completion flow files or deletes the recording; a second name for the same file keeps it
  // readable until the reading is done, without copying it.
  const QFileInfo original(finish.recordedAudio.path);
  const QString copy = WholeReadingCopy::pathFor(original.filePath());
  QFile::remove(copy);
  if (::link(QFile::encodeName(original.filePath()).constData(), QFile::encodeName(copy).constData()) != 0 &&
      !QFile::copy(original.filePath(), copy))
    return std::nullopt;
  return TypedDictation{textInField, copy, finish.historyID, finish.targetProcessIdentifier, finish.behavior, nullptr};
}

void LiveDictationCompletion::fail(const QString& message, const Finish& finish) {
  services_.live.resetLivePreviewSession();
  services_.completion.handleTranscriptionFailure(message, finish.recordedAudio, finish.historyID);
}

}  // namespace pellumar::app
