#include "pellumar/runtime/engine/qwen3asr/Qwen3ASREngine.h"

#include <QDir>
#include <QFileInfo>
#include <stop_token>

#include "engine/jobs/EnginePromises.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/concurrency/CancellableResult.h"
#include "pellumar/core/concurrency/ModelJobGate.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASRTokenizerFile.h"

namespace pellumar {

namespace Qwen3ASRCalls {

// One caller's call: its answer, settled once (a stop settles it with the cancellation at once),
// and its admission, which a stop takes away from a job that has not started yet.
template <typename T>
struct Call {
  enum Admission : int { waiting, started, withdrawn };
  using Result = CancellableResult<T, EngineFailure>;

  std::shared_ptr<Result> result = Result::create();
  std::shared_ptr<std::atomic<int>> admission = std::make_shared<std::atomic<int>>(waiting);
  // Stopped with the caller's stop: a job still waiting at the model gate then leaves its queue.
  std::shared_ptr<std::stop_source> stopped = std::make_shared<std::stop_source>();
  std::optional<std::stop_callback<std::function<void()>>> onStop;

  // The future of the answer, watching `cancellation` until the call ends.
  QFuture<Expected<T, EngineFailure>> watch(std::stop_token cancellation) {
    auto promise = EnginePromises::startedPromise<Expected<T, EngineFailure>>();
    result->whenResolved([promise](const Expected<T, EngineFailure>& outcome) { EnginePromises::finish(*promise, outcome); });
    onStop.emplace(std::move(cancellation), std::function<void()>([result = result, admission = admission,
                                                                   stopped = stopped] {
                     int expected = waiting;
                     admission->compare_exchange_strong(expected, withdrawn);
                     stopped->request_stop();
                     result->resolve(unexpected(EngineFailure::cancelled()));
                   }));
    return promise->future();
  }

  // Whether the job may run: true once, unless the caller withdrew first.
  bool admit() {
    int expected = waiting;
    return admission->compare_exchange_strong(expected, started);
  }
};

// The model's work takes the processors a text model's would: it waits its turn at the process's
// one model gate, first come first served with the text models' jobs; none when `stop` is stopped
// first, and the waiter has then left the gate's queue.
std::optional<ModelJobGate::Admission> modelTurn(std::stop_token stop) {
  return ModelJobGate::shared()->acquire(std::move(stop));
}

}  // namespace Qwen3ASRCalls

// A load in progress: the callers waiting for its model, answered once (by the load or by a
// release, whichever comes first), and whether a release cancelled it before its work began.
struct Qwen3ASREngine::LoadTask {
  std::vector<LoadWaiter> waiters;  // on the state queue only
  bool answered = false;            // on the state queue only
  std::stop_source cancel;  // a release's: the load leaves the gate's queue, or stops between its steps

  void answer(const LoadOutcome& outcome) {
    if (answered) return;
    answered = true;
    for (const auto& waiter : std::exchange(waiters, {})) waiter(outcome);
  }
};

const QString Qwen3ASREngine::engineID = EngineIdentifiers::qwen3ASR;
const QString Qwen3ASREngine::directoryName = VerifiedEngineCatalog::qwen3DirectoryName;
const QString Qwen3ASREngine::queueLabel = QStringLiteral("com.pellumar.app.qwen3-asr");

std::vector<ModelArtifactVerifier::BundleFile> Qwen3ASREngine::pinnedFiles() {
  namespace Catalog = VerifiedEngineCatalog;
  return {{QStringLiteral("config.json"), Catalog::qwen3ConfigSHA256, Catalog::qwen3ConfigSizeBytes},
          {Catalog::qwen3WeightsFilename, Catalog::qwen3WeightsSHA256, Catalog::qwen3WeightsSizeBytes},
          {QStringLiteral("vocab.json"), Catalog::qwen3VocabSHA256, Catalog::qwen3VocabSizeBytes},
          {QStringLiteral("merges.txt"), Catalog::qwen3MergesSHA256, Catalog::qwen3MergesSizeBytes},
          {QStringLiteral("tokenizer_config.json"), Catalog::qwen3TokenizerConfigSHA256,
           Catalog::qwen3TokenizerConfigSizeBytes}};
}

bool Qwen3ASREngine::isInstalled(const QString& modelsDirectory) { return isInstalled(modelsDirectory, pinnedFiles()); }

bool Qwen3ASREngine::isInstalled(const QString& modelsDirectory,
                                 const std::vector<ModelArtifactVerifier::BundleFile>& files) {
  const QDir folder(QDir(modelsDirectory).filePath(directoryName));
  for (const auto& file : files) {
    const QFileInfo info(folder.filePath(file.name));
    const qint64 size = info.exists() ? info.size() : -1;
    if (size != file.sizeBytes) return false;
  }
  return true;
}

std::optional<QString> Qwen3ASREngine::modelLanguage(const LanguageProfile& profile) {
  if (profile.inputLanguageCode == LanguageProfile::automaticCode) return std::nullopt;
  const auto language = LanguageCatalog::language(profile.inputLanguageCode);
  if (!language) return std::nullopt;
  return language->displayName;
}

namespace {

// Without the run's verdicts an engine keeps its own, for as long as it lives.
Qwen3ASREngine::Dependencies withVerifications(Qwen3ASREngine::Dependencies dependencies) {
  if (!dependencies.verifications) dependencies.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  return dependencies;
}

}  // namespace

Qwen3ASREngine::Qwen3ASREngine(QString modelsDirectory, Dependencies dependencies)
    : modelsDirectory_(std::move(modelsDirectory)),
      modelDirectory_(QDir(modelsDirectory_).filePath(directoryName)),
      dependencies_(withVerifications(std::move(dependencies))),
      jobs_(std::make_unique<SerialDispatchQueue>(queueLabel + QStringLiteral(".model"))),
      state_(std::make_unique<SerialDispatchQueue>(queueLabel)) {
  Q_ASSERT(dependencies_.runtime && dependencies_.mediaReader);
}

Qwen3ASREngine::~Qwen3ASREngine() {
  // Each queue hands work to the other: drain both until no model job is left to report back.
  do {
    jobs_->runAndWait([] {});
    state_->runAndWait([] {});
  } while (jobsOutstanding_.load() > 0);
}

EngineDescriptor Qwen3ASREngine::descriptor() const {
  const auto entry = VerifiedEngineCatalog::engine(engineID);
  return entry ? entry->descriptor : EngineDescriptor{};
}

bool Qwen3ASREngine::isAvailable() const {
  return !dependencies_.runtime->unavailableReason() && isInstalled(modelsDirectory_, dependencies_.pinnedFiles());
}

void Qwen3ASREngine::postJob(std::function<void()> work) {
  jobsOutstanding_.fetch_add(1);
  jobs_->post([this, work = std::move(work)] {
    work();
    jobsOutstanding_.fetch_sub(1);
  });
}

void Qwen3ASREngine::prepareOnState(LoadWaiter then) {
  if (stt_) return then(stt_);
  if (loadTask_) {
    // The load's starter keeps the engine's state; this caller only waits for its model.
    loadTask_->waiters.push_back(std::move(then));
    return;
  }
  if (const auto reason = dependencies_.runtime->unavailableReason()) {
    return then(unexpected(EngineFailure::engineSpecific(*reason)));
  }
  if (!isInstalled(modelsDirectory_, dependencies_.pinnedFiles())) {
    return then(unexpected(EngineFailure(EngineError::engineUnavailable(engineID))));
  }
  const std::uint64_t generation = ++loadGeneration_;
  auto task = std::make_shared<LoadTask>();
  task->waiters.push_back(std::move(then));
  loadTask_ = task;
  postJob([this, task, generation] {
    LoadOutcome outcome = loadOnJobs(*task);
    state_->post([this, task, generation, outcome = std::move(outcome)] { finishLoad(task, generation, outcome); });
  });
}

Qwen3ASREngine::LoadOutcome Qwen3ASREngine::loadOnJobs(const LoadTask& task) {
  const auto cancelled = [] { return LoadOutcome(unexpected(EngineFailure::cancelled())); };
  if (task.cancel.stop_requested()) return cancelled();
  // Hashing the weights reads 860 MB from disk and takes no model's processors: done before the
  // turn at the gate, so that the text models' jobs do not wait behind it.
  const auto verified = ModelArtifactVerifier::verifyBundle(modelDirectory_, dependencies_.pinnedFiles(), *dependencies_.verifications);
  if (!verified) return unexpected(EngineFailure::engineSpecific(ModelArtifactVerifier::description(verified.error())));
  // A release during the verification still stops the load before the model is read.
  if (task.cancel.stop_requested()) return cancelled();
  if (auto tokenizer = Qwen3ASRTokenizerFile::ensure(modelDirectory_); !tokenizer) {
    return unexpected(EngineFailure::engineSpecific(Qwen3ASRTokenizerFile::description(tokenizer.error())));
  }
  const auto turn = Qwen3ASRCalls::modelTurn(task.cancel.get_token());
  if (!turn) return cancelled();
  auto model = dependencies_.runtime->load(modelDirectory_);
  if (!model) return unexpected(EngineFailure::engineSpecific(model.error().description));
  return std::move(model).value();
}

void Qwen3ASREngine::finishLoad(const std::shared_ptr<LoadTask>& task, std::uint64_t generation,
                                const LoadOutcome& outcome) {
  // Only the current load may keep its model or end the load in progress: a release or a newer
  // load since then made this one stale.
  if (generation == loadGeneration_) {
    if (outcome) stt_ = *outcome;
    loadTask_.reset();
  }
  task->answer(outcome);
}

QFuture<Status<EngineFailure>> Qwen3ASREngine::prepare(std::stop_token cancellation) {
  using Answer = Status<EngineFailure>;
  if (cancellation.stop_requested()) return EnginePromises::ready(Answer(unexpected(EngineFailure::cancelled())));
  auto call = std::make_shared<Qwen3ASRCalls::Call<Done>>();
  auto future = call->watch(std::move(cancellation));
  state_->post([this, call] {
    prepareOnState([call](const LoadOutcome& model) {
      call->result->resolve(model ? Answer(Done{}) : Answer(unexpected(model.error())));
    });
  });
  return future;
}

QFuture<Qwen3ASREngine::Outcome> Qwen3ASREngine::transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                            const std::optional<QString>& initialPrompt,
                                                            std::stop_token cancellation) {
  if (cancellation.stop_requested()) return EnginePromises::ready(Outcome(unexpected(EngineFailure::cancelled())));
  auto call = std::make_shared<Qwen3ASRCalls::Call<TranscriptionResult>>();
  auto future = call->watch(std::move(cancellation));
  platform::Qwen3AsrOptions options;
  options.language = modelLanguage(profile);
  options.context = initialPrompt;
  options.maximumTokens = maximumTokens;
  options.temperature = 0.0f;
  state_->post([this, call, path = audioURL.toLocalFile(), options, profile] {
    prepareOnState([this, call, path, options, profile](const LoadOutcome& model) {
      if (!model) return call->result->resolve(unexpected(model.error()));
      if (call->result->isResolved()) return;  // the caller gave up while the model loaded
      // Counted until the job really ends, not when its caller stops listening: the job holds the
      // model, and the cache may not be cleared under it.
      ++transcribesInFlight_;
      postJob([this, call, model = *model, path, options, profile] {
        Outcome outcome = unexpected(EngineFailure::cancelled());
        {
          const auto turn = Qwen3ASRCalls::modelTurn(call->stopped->get_token());
          if (turn && call->admit()) outcome = transcribeOnJobs(*model, path, options, profile);
        }
        state_->post([this, call, outcome = std::move(outcome)] {
          endTranscription();
          call->result->resolve(outcome);
        });
      });
    });
  });
  return future;
}

Qwen3ASREngine::Outcome Qwen3ASREngine::transcribeOnJobs(platform::Qwen3AsrModel& model, const QString& path,
                                                         const platform::Qwen3AsrOptions& options,
                                                         const LanguageProfile& profile) {
  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(path, dependencies_.mediaReader);
  if (!samples) return unexpected(EngineFailure::engineSpecific(samples.error().description()));
  auto heard = model.transcribe(*samples, options);
  if (!heard) return unexpected(EngineFailure::engineSpecific(heard.error().description));
  return TranscriptionResult(heard->text, profile.removingDevanagari(heard->text), 0, false, engineID,
                             heard->processingSeconds, {}, 0, {}, {}, false, false, SubtitleTimingSource::word);
}

void Qwen3ASREngine::endTranscription() {
  --transcribesInFlight_;
  if (transcribesInFlight_ != 0 || !cacheClearOwed_) return;
  // The release that came while transcriptions ran left the cache to the last of them.
  cacheClearOwed_ = false;
  postJob([this] {
    const auto turn = Qwen3ASRCalls::modelTurn({});
    dependencies_.runtime->clearBufferCache();
  });
}

QFuture<void> Qwen3ASREngine::release() {
  auto promise = EnginePromises::startedPromise<void>();
  state_->post([this, promise] {
    ++loadGeneration_;
    if (loadTask_) {
      loadTask_->cancel.request_stop();
      loadTask_->answer(unexpected(EngineFailure::cancelled()));
      loadTask_.reset();
    }
    stt_.reset();
    if (transcribesInFlight_ != 0) {
      // A running transcription keeps its own hold on the model.
      cacheClearOwed_ = true;
      promise->finish();
      return;
    }
    postJob([this, promise] {
      {
        const auto turn = Qwen3ASRCalls::modelTurn({});
        dependencies_.runtime->clearBufferCache();
      }
      promise->finish();
    });
  });
  return promise->future();
}

}  // namespace pellumar
