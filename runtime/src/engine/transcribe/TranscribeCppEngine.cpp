#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>

#include "engine/jobs/EngineJobSteps.h"
#include "engine/jobs/EnginePromises.h"
#include "engine/parakeet/ParakeetSharedQueue.h"
#include "engine/pinned/PinnedEngineFile.h"
#include "pellumar/core/catalog/EngineDisplayName.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"
#include "pellumar/core/text/TranscriptRepetition.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppLiveStream.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppModel.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppStreamSession.h"

namespace pellumar {

// What the engine's jobs work on. Jobs hold it weakly: once the engine is gone, a job still queued
// finds nothing to run on.
struct TranscribeCppEngine::State {
  State(Configuration configuration, QString modelPath, Dependencies dependencies, const SerialDispatchQueue& queue)
      : configuration(std::move(configuration)),
        modelPath(std::move(modelPath)),
        dependencies(std::move(dependencies)),
        queue(queue) {}

  const Configuration configuration;
  const QString modelPath;
  const Dependencies dependencies;
  const SerialDispatchQueue& queue;  // for the checks that the fields below stay on it
  std::shared_ptr<TranscribeCppModel> model;  // on the queue only
  // The model as it was released, alive while an open stream still holds it: the next job takes
  // it back rather than load a second copy beside it. On the queue only.
  std::weak_ptr<TranscribeCppModel> released;
  std::atomic<bool> loaded{false};
};

namespace TranscribeCppEngineJobs {

using EngineJobSteps::mark;
using EngineJobSteps::languageMismatch;
using EngineJobSteps::secondsSince;

using EnginePromises::finish;
using EnginePromises::ready;
using EnginePromises::startedPromise;
using Model = std::shared_ptr<TranscribeCppModel>;

EngineFailure noEngine() { return EngineFailure(EngineError::noEngineAvailable()); }
EngineFailure failure(const TranscribeCppError& error) { return EngineFailure::engineSpecific(error.description()); }
EngineFailure failure(const TranscribeCppModel::Failure& failed) {
  if (const auto* error = std::get_if<TranscribeCppError>(&failed)) return failure(*error);
  return EngineFailure::cancelled();
}

// The model the state holds, loading it when it holds none; on the queue.
template <typename State>
Expected<Model, EngineFailure> loadModelIfNeeded(State& state) {
  PELLUMAR_ASSERT_ON_QUEUE(state.queue);
  if (state.model) return state.model;
  if (auto kept = state.released.lock()) {
    state.model = std::move(kept);
    state.loaded.store(true, std::memory_order_release);
    return state.model;
  }
  // Nothing reaches the library that the catalogue has not pinned, down to its size and digest.
  const auto& configuration = state.configuration;
  if (auto refusal = pinnedEngineFileRefusal(state.dependencies.catalogue(configuration.engineID),
                                             configuration.engineID, configuration.modelFilename, state.modelPath,
                                             *state.dependencies.verifications)) {
    return unexpected(*refusal);
  }
  auto loaded = TranscribeCppModel::load(*state.dependencies.library, state.modelPath);
  if (!loaded) return unexpected(failure(loaded.error()));
  // One second of silence moves the library's first-run costs out of the first dictation; its
  // failure says nothing about the model's use.
  const std::vector<float> silence(AudioSampleLoader::sampleRate, 0.0f);
  (void)(*loaded)->transcribe(silence, std::nullopt);
  state.model = std::move(loaded).value();
  state.loaded.store(true, std::memory_order_release);
  return state.model;
}

// Posts `body(state, model)` to the queue behind the jobs already there and answers its value:
// no engine when the engine went before the job ran, the load's error when it could not load.
template <typename T, typename State, typename Body>
QFuture<T> onQueue(SerialDispatchQueue& queue, const std::shared_ptr<State>& state, Body body) {
  auto promise = startedPromise<T>();
  // The caller's trace is bound to its thread; it goes with the job.
  queue.post([weak = std::weak_ptr<State>(state), promise, body = std::move(body),
              trace = DictationPerformanceContext::current()]() mutable {
    DictationPerformanceContext::Binding binding(std::move(trace));
    const auto held = weak.lock();
    if (!held) return finish(*promise, T(unexpected(noEngine())));
    auto model = loadModelIfNeeded(*held);
    if (!model) return finish(*promise, T(unexpected(model.error())));
    finish(*promise, body(*held, *model));
  });
  return promise->future();
}

}  // namespace TranscribeCppEngineJobs

TranscribeCppEngine::TranscribeCppEngine(Configuration configuration, QString modelPath, Dependencies dependencies)
    : configuration_(std::move(configuration)),
      modelPath_(std::move(modelPath)),
      queue_(makeParakeetSharedQueue(configuration_.queueLabel)),
      state_(std::make_shared<State>(configuration_, modelPath_, std::move(dependencies), *queue_)) {
  Q_ASSERT(state_->dependencies.library && state_->dependencies.verifications && state_->dependencies.mediaReader);
}

// The state goes first (a job running now keeps it until it returns), then the engine's hold on
// the queue: the jobs still queued run there and find no engine.
TranscribeCppEngine::~TranscribeCppEngine() = default;

EngineDescriptor TranscribeCppEngine::descriptor() const {
  if (auto entry = state_->dependencies.catalogue(configuration_.engineID)) return entry->descriptor;
  EngineDescriptor card;
  card.id = configuration_.engineID;
  card.displayName = EngineDisplayName::forEngine(configuration_.engineID);
  card.family = configuration_.family;
  card.requiresDownload = true;
  card.requiresInternet = false;
  return card;
}

bool TranscribeCppEngine::fileExists() const { return QFileInfo::exists(modelPath_); }

bool TranscribeCppEngine::isAvailable() const { return fileExists(); }

bool TranscribeCppEngine::isLoaded() const { return state_->loaded.load(std::memory_order_acquire); }

void TranscribeCppEngine::silenceLogs() { transcribe_log_set(nullptr, nullptr); }

QFuture<Status<EngineFailure>> TranscribeCppEngine::prepare(std::stop_token) {
  using namespace TranscribeCppEngineJobs;
  return onQueue<Status<EngineFailure>>(*queue_, state_,
                                        [](State&, const Model&) { return Status<EngineFailure>(Done{}); });
}

QFuture<void> TranscribeCppEngine::release() {
  auto promise = EnginePromises::startedPromise<void>();
  queue_->post([weak = std::weak_ptr<State>(state_), promise] {
    if (const auto state = weak.lock()) {
      PELLUMAR_ASSERT_ON_QUEUE(state->queue);
      state->released = state->model;
      state->model.reset();
      state->loaded.store(false, std::memory_order_release);
    }
    promise->finish();
  });
  return promise->future();
}

QFuture<TranscribeCppEngine::Outcome> TranscribeCppEngine::transcribe(const QUrl& audioURL,
                                                                      const LanguageProfile& profile,
                                                                      const std::optional<QString>&,
                                                                      std::stop_token cancellation) {
  using namespace TranscribeCppEngineJobs;
  if (!fileExists()) return ready(Outcome(unexpected(noEngine())));
  return onQueue<Outcome>(
      *queue_, state_,
      [path = audioURL.toLocalFile(), profile, cancellation = std::move(cancellation)](State& state,
                                                                                      const Model& model) -> Outcome {
        const auto trace = DictationPerformanceContext::current();
        mark(trace, DictationPerformanceTrace::Stage::modelReady);
        mark(trace, DictationPerformanceTrace::Stage::decodeStarted);
        QElapsedTimer timer;
        timer.start();
        auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(path, state.dependencies.mediaReader);
        if (!samples) return unexpected(EngineFailure::engineSpecific(samples.error().description()));
        if (cancellation.stop_requested()) return unexpected(EngineFailure::cancelled());
        auto decoded = model->transcribe(*samples, profile.inputLanguageCode, cancellation);
        if (!decoded) return unexpected(failure(decoded.error()));
        const RunawayCollapse collapsed = TranscriptRepetition::collapsingRunawayReporting(decoded->text);
        if (auto mismatch = languageMismatch(profile, collapsed.text)) return unexpected(*mismatch);
        mark(trace, DictationPerformanceTrace::Stage::decodeFinished);
        return TranscriptionResult(decoded->text, collapsed.text, 0, false, state.configuration.engineID,
                                   secondsSince(timer), {}, static_cast<int>(collapsed.wordsCut),
                                   std::move(decoded->words), {}, false, false, SubtitleTimingSource::word);
      });
}

QFuture<TranscribeCppEngine::Outcome> TranscribeCppEngine::enqueuePreview(std::vector<float> samples,
                                                                          const LanguageProfile& profile,
                                                                          std::stop_token cancellation) {
  using namespace TranscribeCppEngineJobs;
  if (cancellation.stop_requested()) return ready(Outcome(unexpected(EngineFailure::cancelled())));
  if (!fileExists()) return ready(Outcome(unexpected(noEngine())));
  return onQueue<Outcome>(
      *queue_, state_,
      [samples = std::move(samples), profile, cancellation = std::move(cancellation)](State& state,
                                                                                     const Model& model) -> Outcome {
        // A load that was under way when the caller gave up completes and stays; nothing is decoded.
        if (cancellation.stop_requested()) return unexpected(EngineFailure::cancelled());
        QElapsedTimer timer;
        timer.start();
        auto decoded = model->transcribe(samples, profile.inputLanguageCode, cancellation);
        if (!decoded) return unexpected(failure(decoded.error()));
        if (auto mismatch = languageMismatch(profile, decoded->text)) return unexpected(*mismatch);
        return TranscriptionResult(decoded->text, decoded->text, 0, true, state.configuration.engineID,
                                   secondsSince(timer), {}, 0, std::move(decoded->words), {}, false, false,
                                   SubtitleTimingSource::word);
      });
}

QFuture<TranscribeCppEngine::Opened> TranscribeCppEngine::beginLiveStream(const LanguageProfile& profile) {
  using namespace TranscribeCppEngineJobs;
  if (!fileExists()) return ready(Opened(unexpected(noEngine())));
  return onQueue<Opened>(*queue_, state_, [profile, queue = queue_](State& state, const Model& model) -> Opened {
    if (!model->supportsStreaming()) {
      return unexpected(EngineFailure(EngineError::engineUnavailable(state.configuration.engineID)));
    }
    auto session = TranscribeCppStreamSession::open(model, profile.inputLanguageCode);
    if (!session) return unexpected(failure(session.error()));
    return Opened(std::make_shared<TranscribeCppLiveStream>(std::move(session).value(), queue));
  });
}

}  // namespace pellumar
