/*
 * Transcribes a recording kept in the history again and replaces its record's transcript. The
 * steps form a chain of callbacks: the audio is written to a temporary workspace, an engine is
 * resolved, the record is marked, the engine runs, and the result is processed and stored before
 * the recovery audio is deleted. Until the engine is launched a shared Preparation carries the
 * state and errors go to the caller through giveUp(); afterwards a Task carries it and errors go
 * through fail(). Store work runs on the store's queue, and the answers come back guarded against
 * this object having gone.
 */
#include "flow/recovery/HistoryRetry.h"

#include <QFile>
#include <QFuture>
#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"
#include <QPointer>
#include <QUrl>
#include <type_traits>
#include <variant>

#include "flow/dictation/target/SnippetApplications.h"
#include "flow/recovery/RecordingPeakLevel.h"
#include "flow/recovery/RetryWorkspace.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/engine/EngineFamily.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/engine/WhisperTranscriptionError.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {

Q_LOGGING_CATEGORY(retryLog, PELLUMAR_LOG_SUBSYSTEM ".Recovery")

QString describeDuration(const AudioRecorder::DurationError& error) {
  // A file system error carries its own message; the other alternatives are worded by
  // RecorderErrors.
  return std::visit(
      [](const auto& e) {
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, FileSystemError>) return e.message;
        else return RecorderErrors::description(e);
      },
      error);
}

}  // namespace

// The state of a retry up to the launch of its transcription. The pending callbacks share it, so
// it lives as long as one of them is waiting.
struct HistoryRetry::Preparation {
  storage::DictationRecord record;
  // Called at most once: with an error by giveUp(), or with Done once the transcription was
  // launched. It stays uncalled when the HistoryRetry is destroyed while the store is still
  // working.
  std::function<void(Status<HistoryRetryError>)> answer;
  std::unique_ptr<RetryWorkspace> workspace;
  std::shared_ptr<const EngineRegistry> registry;
  LanguageProfile profile;
  std::shared_ptr<SpeechEngine> engine;
  double durationSeconds = 0;
  double peakLevel = 1.0;
};

// What outlives the preparation once the engine is running. The callbacks that follow share it
// until endTask().
struct HistoryRetry::Task {
  QUuid id;
  // Held until the task ends: the folder and its unsealed audio go with it.
  std::unique_ptr<RetryWorkspace> workspace;
  DictationRecorder::RecordedAudio recordedAudio;
  ActiveDictationBehavior behavior;
  double peakLevel = 1.0;
};

HistoryRetry::HistoryRetry(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

HistoryRetry::~HistoryRetry() = default;

// The language comes from the record, not from the current settings. A record made with a Hinglish
// model is retried in Latin script; a model the catalog does not know leaves the output in the
// spoken language.
LanguageProfile HistoryRetry::retryProfile(const storage::DictationRecord& record) {
  LanguageProfile profile{record.language, TranscriptionOutputMode::spokenLanguage};
  if (const auto model = VerifiedModelCatalog::model(record.modelID);
      model && model->languageCapability == ModelLanguageCapability::hinglish) {
    profile.outputMode = TranscriptionOutputMode::latinScript;
  }
  return profile;
}

// Asked again after waits on the store during the preparation, because the user can start a
// dictation while the store works.
bool HistoryRetry::dictationIsUnderWay() const {
  const auto& state = services_.state;
  return state.isBusy() || state.isStartingRecording() || state.phase().kind == AppState::Phase::Kind::listening;
}

// The one way out for a preparation that fails. The workspace is released and the flag cleared
// before the caller hears of it, so a caller that retries from within its answer is not turned
// away as busy by this attempt.
void HistoryRetry::giveUp(const std::shared_ptr<Preparation>& preparation, HistoryRetryError error) {
  preparation->workspace.reset();
  retryInFlight_ = false;
  preparation->answer(unexpected(std::move(error)));
}

void HistoryRetry::retryHistoryRecord(const storage::DictationRecord& record,
                                      std::function<void(Status<HistoryRetryError>)> answer) {
  // This refusal does not go through giveUp(), which would clear `retryInFlight_` while it still
  // belongs to another retry.
  if (dictationIsUnderWay() || retryInFlight_ || hooks_.isResettingVault()) {
    answer(unexpected(HistoryRetryError::busy()));
    return;
  }
  hooks_.cancelIdleReset();
  // Covers just the preparation; startTranscription() clears it once the phase and the
  // transcribing record are set.
  retryInFlight_ = true;
  auto preparation = std::make_shared<Preparation>();
  preparation->record = record;
  preparation->answer = std::move(answer);
  if (!record.recoveryAudioPath) return giveUp(preparation, HistoryRetryError::recoveryAudioUnavailable());

  auto workspace = RetryWorkspace::create(record.id);
  if (!workspace) return giveUp(preparation, HistoryRetryError::preparationFailed(workspace.error().message));
  preparation->workspace = std::move(*workspace);
  writeRecoveryAudio(preparation);
}

void HistoryRetry::writeRecoveryAudio(const std::shared_ptr<Preparation>& preparation) {
  // The callbacks keep the preparation alive but not this object, so each answer has to check
  // `self` before it goes on.
  QPointer<HistoryRetry> self(this);
  // The recording is opened and written out on the store's queue: a long one takes a while. The
  // main thread does not touch the workspace until the answer.
  RetryWorkspace* workspace = preparation->workspace.get();
  // The raw workspace pointer stays valid during the job because the answering callback holds the
  // preparation that owns the workspace.
  services_.history.onStore(
      [id = preparation->record.id, workspace](DictationHistoryAccess::OpenedStore vault) -> std::optional<QString> {
        if (!vault) return storage::describe(vault.error());
        const auto audio = (*vault)->recoveryAudioData(id);
        if (!audio) return storage::describe(audio.error());
        if (auto written = workspace->writeAudio(*audio); !written) return written.error().message;
        return std::nullopt;
      },
      [self, preparation](std::optional<QString> failure) {
        if (!self) return;
        // A dictation begun while the store answered has the phase and the overlay: it wins.
        if (self->dictationIsUnderWay()) return self->giveUp(preparation, HistoryRetryError::busy());
        if (failure) return self->giveUp(preparation, HistoryRetryError::preparationFailed(*failure));
        self->resolveEngine(preparation);
      });
}

void HistoryRetry::resolveEngine(const std::shared_ptr<Preparation>& preparation) {
  // The registry is kept in the preparation so that the one which resolved and checked the engine
  // here also runs the transcription later.
  preparation->registry = services_.engines.engineRegistry();
  if (!preparation->registry) return giveUp(preparation, HistoryRetryError::noSpeechEngine());
  preparation->profile = retryProfile(preparation->record);
  const auto selected = SelectedEnginePreferences::load(preparation->profile, services_.defaults);
  preparation->engine = preparation->registry->resolve(preparation->profile, selected);
  // Two cases end alike here: no engine was resolved, or the resolved one cannot serve the
  // record's language and output mode.
  if (!preparation->engine || !preparation->profile.isCompatible(preparation->engine->languageCapability())) {
    return giveUp(preparation,
                  HistoryRetryError::incompatibleEngine(preparation->profile.displayName(hooks_.interfaceLanguage())));
  }
  const QString audioPath = preparation->workspace->audioPath();
  // The duration is required, since the record is marked with it and the benchmark uses it;
  // without it the retry ends. The peak level below is optional and keeps its default of 1.0 when
  // the samples cannot be loaded.
  const auto duration = AudioRecorder::duration(audioPath);
  if (!duration) return giveUp(preparation, HistoryRetryError::preparationFailed(describeDuration(duration.error())));
  preparation->durationSeconds = *duration;
  // The retried recording's own loudness decides whether a no-speech result points at a quiet
  // microphone, not the session peak left by whatever was recorded last. Audio that cannot be
  // measured points nowhere.
  if (const auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(audioPath))
    preparation->peakLevel = recordingPeakLevel(*samples);
  markTranscribing(preparation);
}

// Only a probe of the store, which changes nothing in the record. The marking itself follows in
// markTranscribingNow() once no dictation has come in between.
void HistoryRetry::markTranscribing(const std::shared_ptr<Preparation>& preparation) {
  QPointer<HistoryRetry> self(this);
  // The store is asked first whether it is there: a dictation begun while it answers wins, and the
  // record is then left as it was.
  services_.history.onStore(
      [](DictationHistoryAccess::OpenedStore vault) -> std::optional<QString> {
        if (!vault) return storage::describe(vault.error());
        return std::nullopt;
      },
      [self, preparation](std::optional<QString> failure) {
        if (!self) return;
        if (failure) return self->giveUp(preparation, HistoryRetryError::preparationFailed(*failure));
        if (self->dictationIsUnderWay()) return self->giveUp(preparation, HistoryRetryError::busy());
        self->markTranscribingNow(preparation);
      });
}

// Marks the record and reads the vocabulary in one trip to the store, so that the transcription
// waits for the queue once and not twice.
void HistoryRetry::markTranscribingNow(const std::shared_ptr<Preparation>& preparation) {
  QPointer<HistoryRetry> self(this);
  // A set `failure` means the vocabulary is empty and must not be used.
  struct Marked {
    std::optional<QString> failure;
    QStringList vocabulary;
  };
  // The job runs off the main thread, so the id, the duration, the scope and the vocabulary hook
  // are captured by value and `this` is not touched.
  services_.history.onStore(
      [id = preparation->record.id, duration = preparation->durationSeconds,
       scope = CorrectionLanguageScopes::forProfile(preparation->profile),
       vocabulary = hooks_.preferredVocabulary](DictationHistoryAccess::OpenedStore vault) -> Marked {
        if (!vault) return {storage::describe(vault.error()), {}};
        if (auto marked = (*vault)->markTranscribing(id, duration); !marked) return {storage::describe(marked.error()), {}};
        // A list longer than `vocabularyLimit` is cut to its first entries; a shorter one passes
        // unchanged.
        return {std::nullopt, vocabulary(**vault, scope).mid(0, vocabularyLimit)};
      },
      [self, preparation](Marked marked) {
        if (!self) return;
        if (marked.failure) return self->giveUp(preparation, HistoryRetryError::preparationFailed(*marked.failure));
        self->startTranscription(preparation, marked.vocabulary);
      });
}

// Starts from the global settings and then overrides what belongs to a live dictation: there is no
// selection, no text before a cursor and no focused window to adapt to. The language and the
// application come from the record instead, and the tone is fixed to neutral prose without
// paragraphs. A new field in ActiveDictationBehavior that describes the moment of dictation needs
// a reset here too.
ActiveDictationBehavior HistoryRetry::behaviorFor(const Preparation& preparation, const QString& prompt) const {
  ActiveDictationBehavior behavior = ActiveDictationBehavior::global(services_.defaults);
  behavior.languageProfile = preparation.profile;
  behavior.voiceCommandsEnabled = LocalVoiceCommandPreferences::isEnabled(services_.defaults);
  behavior.context = prompt;
  behavior.formattingContext.clear();
  // A Whisper engine names the model it runs itself; for other engines the descriptor's identifier
  // stands for the model.
  if (const auto* whisper = dynamic_cast<const WhisperSpeechEngine*>(preparation.engine.get()))
    behavior.modelID = whisper->modelID();
  else
    behavior.modelID = preparation.engine->descriptor().id;
  behavior.snippetBundleID = preparation.record.targetBundleID;
  behavior.toneContext = QStringLiteral("other");
  behavior.tone = ActiveDictationBehavior::neutralTone;
  behavior.destination = DictationDestination::prose;
  behavior.allowsParagraphs = false;
  behavior.selectedText.clear();
  behavior.forcesVoiceEdit = false;
  behavior.textBeforeCursor.clear();
  behavior.dictationContext = {};
  behavior.preferredVocabulary.clear();
  behavior.hasExplicitTone = true;
  behavior.heardSpeech = true;
  behavior.performanceTrace.reset();
  return behavior;
}

// The point of no return for the preparation: the phase and the transcribing record are set, the
// state moves into a Task and the engine is launched. No giveUp() may follow, since the workspace
// has been handed over.
void HistoryRetry::startTranscription(const std::shared_ptr<Preparation>& preparation, const QStringList& vocabulary) {
  const QUuid id = preparation->record.id;
  services_.state.setPhase(AppState::Phase::transcribing());
  services_.records.transcribingHistoryID = id;

  // No earlier text is passed in, so the vocabulary alone shapes the prompt. An empty prompt is
  // handed to the engine as none at all.
  const QString prompt = NextDictationContext::combined(QString(), vocabulary);

  auto task = std::make_shared<Task>();
  task->id = id;
  // The path has to be read before the workspace is moved into the task below, which leaves the
  // preparation's pointer null.
  task->recordedAudio = DictationRecorder::RecordedAudio{preparation->workspace->audioPath(), preparation->durationSeconds,
                                                         false, std::nullopt};
  task->behavior = behaviorFor(*preparation, prompt);
  task->peakLevel = preparation->peakLevel;
  task->workspace = std::move(preparation->workspace);

  const auto selected = SelectedEnginePreferences::load(preparation->profile, services_.defaults);
  const auto initialPrompt = prompt.isEmpty() ? std::optional<QString>() : std::optional<QString>(prompt);
  QPointer<HistoryRetry> self(this);
  // A default stop token can never be stopped, so a launched transcription runs until the engine
  // answers. The continuation is bound to this object and so runs on its thread.
  preparation->registry
      ->transcribe(QUrl::fromLocalFile(task->recordedAudio.path), preparation->profile, selected, initialPrompt,
                   std::stop_token())
      .then(this, [self, task](Expected<TranscriptionResult, EngineFailure> outcome) {
        if (self) self->transcribed(task, std::move(outcome));
      });

  // Done tells the caller that the transcription has started, not that it succeeded; what goes
  // wrong later is reported through fail(). As in giveUp(), the flag is cleared before the answer.
  retryInFlight_ = false;
  preparation->answer(Done{});
}

// Takes the engine's answer, narrows the snippets to the record's application and hands the result
// to the processing hook. The snippets have to be replaced in the task's behavior before that hook
// reads it.
void HistoryRetry::transcribed(const std::shared_ptr<Task>& task, Expected<TranscriptionResult, EngineFailure> outcome) {
  if (!outcome) return fail(task, outcome.error().localizedDescription());
  // The snippets kept for the record's application expand in its retry as in its dictation,
  // whatever name the application's desktop entry was chosen by.
  QPointer<HistoryRetry> self(this);
  SnippetApplications::matchWindow(
      services_.fields, task->behavior.snippets, task->behavior.snippetBundleID,
      [self, task, result = std::move(*outcome)](QStringList matched) {
        if (!self) return;
        auto& behavior = task->behavior;
        // A record without an application is matched with an empty name.
        behavior.snippets =
            SnippetApplications::forWindow(behavior.snippets, behavior.snippetBundleID.value_or(QString()), matched);
        self->hooks_.processResult(result, behavior, task->recordedAudio.path,
                                   [self, task](ProcessedTranscription processed) {
                                     if (self) self->completeHistoryRetry(task, std::move(processed));
                                   });
      });
}

// The failure handler is given the recording, whose file lies in the task's workspace. The task
// therefore ends in the handler's callback and not right after the call, which would remove the
// file too early.
void HistoryRetry::fail(const std::shared_ptr<Task>& task, const QString& message) {
  QPointer<HistoryRetry> self(this);
  services_.failures.handleTranscriptionFailureNow(message, task->recordedAudio, task->id, task->peakLevel,
                                                   [self, task] {
                                                     if (self) self->endTask(task);
                                                   });
}

// Decides what becomes of a processed result: blank text counts as no speech, a paused history
// drops the record, and otherwise the transcript is stored.
void HistoryRetry::completeHistoryRetry(const std::shared_ptr<Task>& task, ProcessedTranscription processed) {
  const TranscriptionResult& result = processed.result;
  if (result.finalTranscript.trimmed().isEmpty()) return fail(task, description(WhisperTranscriptionError::noSpeech));

  // Recorded before the store is asked, so the engine's speed is counted even when the transcript
  // cannot be written afterwards.
  ModelBenchmarkStore::record(result.modelID, task->recordedAudio.durationSeconds, result.processingDurationSeconds,
                              services_.clock.now(), services_.defaults);
  hooks_.refreshBenchmarks();

  // Either reason is enough: this record was set apart as not to be kept, or the history is
  // switched off as a whole. The set is read here, so endTask() may take the id out only
  // afterwards.
  const bool paused = services_.records.nonPersistentHistoryIDs.contains(task->id) ||
                      !storage::HistoryPreferences(services_.defaults).isHistoryEnabled();
  if (!paused) return storeRetry(task, processed);

  QPointer<HistoryRetry> self(this);
  // A failed discard is logged and does not become a failure of the retry; the user gets the same
  // message about the paused history either way.
  services_.history.onStore(
      [id = task->id](DictationHistoryAccess::OpenedStore vault) {
        if (!vault) {
          qCWarning(retryLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(vault.error())));
        } else if (auto discarded = (*vault)->discard(id); !discarded) {
          qCWarning(retryLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(discarded.error())));
        }
        return Done{};
      },
      [self, task](Done) {
        // Comes before the check of `self`, so the written-out audio is removed even when this
        // object has gone.
        QFile::remove(task->recordedAudio.path);
        if (!self) return;
        self->hooks_.showError(historyPausedMessage, false);
        self->endTask(task);
      });
}

void HistoryRetry::storeRetry(const std::shared_ptr<Task>& task, const ProcessedTranscription& processed) {
  QPointer<HistoryRetry> self(this);
  // The time is taken before the job is queued, so a wait for the store does not shift the
  // transcript's timestamp. The processed result is copied into both callbacks because the later
  // steps still need it.
  services_.history.onStore(
      [id = task->id, processed, now = services_.clock.now()](DictationHistoryAccess::OpenedStore vault) -> std::optional<QString> {
        if (!vault) return storage::describe(vault.error());
        const TranscriptionResult& result = processed.result;
        // A partial result is stored with metrics version 0 whatever version the processing
        // reported.
        if (auto stored = (*vault)->storeTranscript(id, result.rawTranscript, result.finalTranscript, now,
                                                    result.correctionCount, result.isPartial,
                                                    result.isPartial ? 0 : processed.metricsVersion);
            !stored) {
          return storage::describe(stored.error());
        }
        return std::nullopt;
      },
      [self, task, processed](std::optional<QString> failure) {
        if (self) self->storedRetry(task, processed, failure);
      });
}

// Runs after the transcript has been written. Until then the recovery audio is kept, so a failed
// write leaves the recording available for another retry.
void HistoryRetry::storedRetry(const std::shared_ptr<Task>& task, const ProcessedTranscription& processed,
                               const std::optional<QString>& failure) {
  if (failure) return fail(task, *failure);
  // The archive copy is asked for first, so the store takes it before the recording goes.
  hooks_.archiveRecordingIfEnabled(task->id);
  QPointer<HistoryRetry> self(this);
  services_.history.onStore(
      [id = task->id, processed, recordUsage = hooks_.recordUsage](DictationHistoryAccess::OpenedStore vault) -> std::optional<QString> {
        if (!vault) return storage::describe(vault.error());
        // The usage is recorded only once the audio is gone. A failure here goes to fail(), and a
        // later retry of the same record is then not counted twice.
        if (auto cleared = (*vault)->deleteRecoveryAudio(id); !cleared) return storage::describe(cleared.error());
        recordUsage(**vault, processed);
        return std::nullopt;
      },
      [self, task, processed](std::optional<QString> failure) {
        if (self) self->clearedRetry(task, processed, failure);
      });
}

// Success is announced here and not earlier, because both the transcript and the removal of the
// recovery audio have to be through. The phase is set before the hooks that refresh and schedule
// its reset.
void HistoryRetry::clearedRetry(const std::shared_ptr<Task>& task, const ProcessedTranscription& processed,
                                const std::optional<QString>& failure) {
  if (failure) return fail(task, *failure);
  const TranscriptionResult& result = processed.result;
  services_.state.recordSuccessfulDictation(result.finalTranscript, task->recordedAudio.durationSeconds,
                                            result.runawayWordsCut, std::nullopt);
  services_.state.setPhase(AppState::Phase::success());
  hooks_.refreshAfterRetry();
  hooks_.scheduleSuccessReset();
  endTask(task);
}

// The common end of failed, discarded and stored retries. The record's marks and the workspace are
// cleared before the signal, so a listener finds nothing of the task left and can start the next
// one. The audio path in the task must not be used after this.
void HistoryRetry::endTask(const std::shared_ptr<Task>& task) {
  services_.records.clearTranscribing(task->id);
  services_.records.takeNonPersistent(task->id);
  task->workspace.reset();
  emit taskEnded(task->id);
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_HistoryRetry.cpp"
