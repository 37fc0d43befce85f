#include "flow/live/LiveDictationCompletion.h"

#include <QUrl>

#include "flow/live/LivePreviewDecoding.h"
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
  auto registry = services_.engines.engineRegistry();
  if (!registry) {
    completeFromSegments(remainderEngine(), std::move(finish));
    return;
  }
  upgradeWhole(std::move(registry), std::move(finish));
}

void LiveDictationCompletion::upgradeWhole(std::shared_ptr<const EngineRegistry> registry, Finish finish) {
  const ActiveDictationBehavior& behavior = *finish.behavior;
  mark(behavior, Stage::decodeRequested);
  auto transcription = DictationPerformanceContext::withTrace(behavior.performanceTrace, [&] {
    return registry->transcribe(QUrl::fromLocalFile(finish.recordedAudio.path), behavior.languageProfile,
                                SelectedEnginePreferences::load(behavior.languageProfile, services_.defaults),
                                promptOf(behavior), {});
  });
  QPointer<LiveDictationCompletion> self(this);
  transcription.then(this, [self, registry, finish = std::move(finish)](Expected<TranscriptionResult, EngineFailure> decoded) mutable {
    if (!self) return;
    if (!decoded) {
      self->completeFromSegments(self->remainderEngine(), std::move(finish));
      return;
    }
    mark(*finish.behavior, Stage::decodeFinished);
    const auto behavior = finish.behavior;
    self->services_.corrections.refine(
        *decoded, *behavior, self->services_.processing.recognizer(),
        [self, finish = std::move(finish)](ProcessedTranscription processed) mutable {
          if (!self) return;
          ProcessedTranscription enhanced = self->services_.processing.enhanceForMode(processed, *finish.behavior);
          self->replaceTypedPhrases(std::move(enhanced), std::move(finish));
        });
  });
}

void LiveDictationCompletion::replaceTypedPhrases(ProcessedTranscription upgraded, Finish finish) {
  QPointer<LiveDictationCompletion> self(this);
  const auto target = finish.targetProcessIdentifier;
  services_.target.focusDictationTarget(
      target, false, [self, upgraded = std::move(upgraded), finish = std::move(finish)](bool activated) mutable {
        if (!self) return;
        auto& services = self->services_;
        const QString typed = services.live.insertedStableTranscript();
        bool replaced = false;
        if (!upgraded.result.finalTranscript.isEmpty() && !services.target.isSecureInputEnabled() && activated &&
            DictationTextTarget::targetIsFrontmost(finish.targetProcessIdentifier, services.target.frontmostApplication())) {
          replaced = services.target.replaceTextBeforeCaret(typed + QLatin1Char(' '),
                                                            upgraded.result.finalTranscript + QLatin1Char(' ')) ==
                     TextInserter::ReplaceResult::replaced;
        }
        if (!replaced) {
          self->completeFromSegments(self->remainderEngine(), std::move(finish));
          return;
        }
        const ActiveDictationBehavior behavior = *finish.behavior;
        services.live.resetLivePreviewSession();
        services.completion.complete(std::move(upgraded), finish.recordedAudio, finish.historyID, QString(), true, behavior);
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
  LivePreviewDecoding::transcribePreview(engine, std::move(samples), behavior.languageProfile, promptOf(behavior), {})
      .then(this, [self, modelID, finish = std::move(finish)](Expected<TranscriptionResult, EngineFailure> decoded) {
        if (!self) return;
        if (decoded) {
          // The rest gets the user's rules and Dictionary words, as every committed phrase did.
          self->services_.corrections.refine(*decoded, *finish.behavior, self->services_.processing.recognizer(),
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
  live.resetLivePreviewSession();
  services_.completion.complete(std::move(processed), finish.recordedAudio, finish.historyID, std::move(insertionText),
                                hasPriorInsertion, behavior);
}

void LiveDictationCompletion::fail(const QString& message, const Finish& finish) {
  services_.live.resetLivePreviewSession();
  services_.completion.handleTranscriptionFailure(message, finish.recordedAudio, finish.historyID);
}

}  // namespace pellumar::app
