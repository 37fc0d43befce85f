/*
 * Runs speech recognition for one preset: it loads the recogniser once, shares that load among the
 * callers waiting for it, and turns audio files into transcription results. A call to transcribe
 * waits for the load, then on the engine's own thread pool reads the audio, decodes it, may decode
 * again for alternative readings, picks one and checks its language. The loaded recogniser and the
 * load in progress live in a State behind one lock, which a running load shares so that it can
 * finish after a release. release stops the load and drops the recogniser; a later call starts
 * afresh.
 */
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"

#include <QElapsedTimer>
#include <QPromise>
#include <cstdint>
#include <mutex>

#include "pellumar/core/catalog/EngineDisplayName.h"
#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"

namespace pellumar {

namespace RecognizerEngineJobs {

using TidewrightAudio::AsrFailure;
using LoadOutcome = ParakeetRecognizerEngine::LoadOutcome;

// The package's failures reach the caller with their own texts; a stop stays a cancellation.
EngineFailure engineFailure(const AsrFailure& failure) {
  if (std::holds_alternative<TidewrightAudio::CancellationError>(failure)) return EngineFailure::cancelled();
  if (const auto* package = std::get_if<TidewrightAudio::TidewrightAudioError>(&failure)) {
    return EngineFailure::engineSpecific(package->errorDescription());
  }
  // std::get throws if the failure holds a type not tested above, so a type added to AsrFailure
  // needs a branch of its own here.
  return EngineFailure::engineSpecific(std::get<TidewrightAudio::PassedOnFailure>(failure).message);
}

AsrFailure passedOn(const QString& message) { return TidewrightAudio::PassedOnFailure{message}; }

// The trace may be null, when no measurement belongs to the current dictation; the stage is then
// not recorded.
void mark(const std::shared_ptr<DictationPerformanceTrace>& trace, DictationPerformanceTrace::Stage stage) {
  if (trace) trace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

// The comparison is strict, so a word exactly at the limit is not uncertain. An empty list gives
// false, and no second decode is asked for.
bool anyUncertain(const std::vector<TranscriptWord>& words) {
  for (const auto& word : words) {
    if (word.confidence < VocabularyAlternativeSelection::uncertainConfidence) return true;
  }
  return false;
}

std::vector<TranscriptWord> transcriptWords(const std::vector<TidewrightAudio::TimedWord>& timed) {
  std::vector<TranscriptWord> words;
  words.reserve(timed.size());
  for (const auto& word : timed) {
    words.push_back(TranscriptWord{word.text, word.start, word.end, static_cast<double>(word.confidence)});
  }
  return words;
}

std::vector<TranscriptAlternative> transcriptAlternatives(const std::vector<TidewrightAudio::TranscriptAlternative>& ranked) {
  std::vector<TranscriptAlternative> alternatives;
  alternatives.reserve(ranked.size());
  for (const auto& reading : ranked) {
    alternatives.push_back(TranscriptAlternative{reading.text, static_cast<double>(reading.score),
                                                 static_cast<double>(reading.normalizedScore)});
  }
  return alternatives;
}

// The future is already finished when it is returned, so result() does not block and a
// continuation can run at once.
template <typename T>
QFuture<T> ready(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

QFuture<void> readyVoid() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

// What one load captures: never the engine, which may go while the load runs.
struct LoadJob {
  ParakeetRecognizerConfiguration preset;
  ParakeetRecognizerEngine::Dependencies dependencies;
  // Taken when the job is made, so a change of system version or revision is judged against the
  // moment the load began.
  QString stamp;
  std::stop_token stop;

  // Runs on a pool thread, where waiting for the warm-up blocks no caller. The stop is checked on
  // both sides of the warm-up, and a failure or stop leaves the stored stamp untouched, so the
  // first-time preparation stays due.
  LoadOutcome run() const {
    auto recognizer = open();
    if (!recognizer) return recognizer;
    if (stop.stop_requested()) return unexpected(AsrFailure(TidewrightAudio::CancellationError{}));
    // The warm-up moves the first call's cost here; the seconds it reports are not needed.
    const auto warmed = (*recognizer)->prepare(stop).result();
    if (!warmed) return unexpected(warmed.error());
    if (stop.stop_requested()) return unexpected(AsrFailure(TidewrightAudio::CancellationError{}));
    // Written only after a load and a warm-up that both succeeded: the stamp of when it began.
    dependencies.defaults->setString(preset.preparedKey, stamp);
    return recognizer;
  }

  LoadOutcome open() const {
    if (!preset.isNimbra()) return dependencies.loader->load(preset.model, stop);
    // Nothing but its digests vouches for the application's own bundle: each file is hashed unless
    // a verdict on it, unchanged, is already kept.
    const auto folder = NimbraModelBundle::directory(*dependencies.locations);
    if (!folder) return unexpected(passedOn(folder.error().message));
    // Comes before the opening, so that a bundle with a file that fails its digest never reaches
    // the loader.
    const auto verified = ModelArtifactVerifier::verifyBundle(*folder, dependencies.bundleFiles(), *dependencies.verifications);
    if (!verified) return unexpected(passedOn(ModelArtifactVerifier::description(verified.error())));
    return dependencies.loader->open(*folder, preset.model);
  }
};

// One load and everyone waiting for it. A future takes one continuation only, so each waiter
// gets a promise of its own, resolved with the load's outcome when it arrives.
struct SharedLoad {
  using LoadOutcome = ParakeetRecognizerEngine::LoadOutcome;
  std::mutex lock;
  std::optional<LoadOutcome> outcome;
  std::vector<std::shared_ptr<QPromise<LoadOutcome>>> waiters;

  // The outcome is looked up and the waiter added under one lock. Were they apart, resolve could
  // run in between, and the new promise would join a list that nobody finishes any more.
  QFuture<LoadOutcome> join() {
    std::lock_guard guard(lock);
    if (outcome) return ready(*outcome);
    auto promise = std::make_shared<QPromise<LoadOutcome>>();
    promise->start();
    waiters.push_back(promise);
    return promise->future();
  }

  // The promises are finished outside the lock, because finishing one can run its continuation on
  // this thread, and a continuation that came back to join would deadlock on the mutex.
  void resolve(const LoadOutcome& result) {
    std::vector<std::shared_ptr<QPromise<LoadOutcome>>> waiting;
    {
      std::lock_guard guard(lock);
      outcome = result;
      waiting.swap(waiters);
    }
    for (const auto& promise : waiting) {
      promise->addResult(result);
      promise->finish();
    }
  }
};

}  // namespace RecognizerEngineJobs

namespace {

// Without the run's verdicts an engine keeps its own, for as long as it lives.
ParakeetRecognizerEngine::Dependencies withVerifications(ParakeetRecognizerEngine::Dependencies dependencies) {
  // The pointer is shared by the copies of the dependencies that each load takes, so a verdict
  // reached in one load is there for the next.
  if (!dependencies.verifications) dependencies.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  return dependencies;
}

}  // namespace

// Held by shared pointer, both by the engine and by the task of a running load. The lock guards
// the other members; recognizer and loading are both empty before the first load and after a
// release.
struct ParakeetRecognizerEngine::State {
  struct Loading {
    // Tells this load from later ones. If load 1 is released and load 2 begins, load 1 finds the
    // number 2 when it ends and leaves the state alone.
    std::uint64_t id = 0;
    std::stop_source stop;
    std::shared_ptr<RecognizerEngineJobs::SharedLoad> share;
  };
  std::mutex lock;
  Recognizer recognizer;
  std::optional<Loading> loading;
  std::uint64_t loads = 0;
};

ParakeetRecognizerEngine::ParakeetRecognizerEngine(Configuration configuration, Dependencies dependencies)
    : configuration_(std::move(configuration)),
      dependencies_(withVerifications(std::move(dependencies))),
      state_(std::make_shared<State>()),
      workers_(std::make_unique<QThreadPool>()) {
  // Checked in debug builds only; the code below dereferences these pointers without a further
  // test.
  Q_ASSERT(dependencies_.defaults && dependencies_.mediaReader && dependencies_.loader && dependencies_.locations);
  workers_->setObjectName(QStringLiteral("com.pellumar.app.") + configuration_.engineID);
}

ParakeetRecognizerEngine::~ParakeetRecognizerEngine() {
  // A load still running is told to stop; the work under way finishes before the pool goes.
  (void)release();
  // Transcriptions capture the engine itself, so it has to outlive them. A load resolves its
  // waiters on a pool thread, which queues their transcriptions before that thread is done, so
  // this wait covers them too.
  workers_->waitForDone();
}

EngineDescriptor ParakeetRecognizerEngine::descriptor() const {
  // The catalogue's entry comes first. Without one, the card carries just the identifier and
  // display name, and its other fields keep their defaults.
  if (auto entry = dependencies_.catalogue(configuration_.engineID)) return entry->descriptor;
  EngineDescriptor card;
  card.id = configuration_.engineID;
  card.displayName = EngineDisplayName::forEngine(configuration_.engineID);
  return card;
}

bool ParakeetRecognizerEngine::isAvailable() const { return dependencies_.isInstalled(configuration_); }

// False while a load is still running; it turns true once that load has stored its recogniser.
bool ParakeetRecognizerEngine::isLoaded() const {
  std::lock_guard guard(state_->lock);
  return state_->recognizer != nullptr;
}

QString ParakeetRecognizerEngine::preparationStamp() const {
  return configuration_.preparationStamp(Configuration::systemVersion());
}

// Whatever differs from the current stamp counts as unprepared, be it another kernel release or
// another pinned revision.
bool ParakeetRecognizerEngine::needsFirstTimePreparation() const {
  return dependencies_.defaults->stringValue(configuration_.preparedKey) != preparationStamp();
}

// Gives the loaded recogniser at once, joins the load in progress, or starts one. The choice is
// made under the state lock, so two calls at the same time cannot start two loads.
QFuture<ParakeetRecognizerEngine::LoadOutcome> ParakeetRecognizerEngine::loadedRecognizer() {
  using namespace RecognizerEngineJobs;
  std::shared_ptr<RecognizerEngineJobs::SharedLoad> share;
  {
    std::lock_guard guard(state_->lock);
    if (state_->recognizer) return ready(LoadOutcome(state_->recognizer));
    if (!state_->loading) {
      State::Loading loading;
      loading.id = ++state_->loads;
      loading.share = std::make_shared<RecognizerEngineJobs::SharedLoad>();
      LoadJob job{configuration_, dependencies_, preparationStamp(), loading.stop.get_token()};
      // The load keeps what it gave, unless a release came in between: then the recogniser serves
      // the calls that waited for it and nothing is kept.
      workers_->start([state = state_, id = loading.id, share = loading.share, job = std::move(job)] {
        // Runs without the lock, so isLoaded and release do not wait for a long load.
        const LoadOutcome outcome = job.run();
        {
          std::lock_guard guard(state->lock);
          // A failed load also clears loading, so the failure reaches those who waited for it and
          // the next call tries again.
          if (state->loading && state->loading->id == id) {
            if (outcome) state->recognizer = *outcome;
            state->loading.reset();
          }
        }
        // Comes after the state is updated, so a waiter that goes on from here already finds the
        // engine loaded.
        share->resolve(outcome);
      });
      // The task may already be running, but it needs the lock held here before it looks at
      // loading, so it cannot find the entry missing.
      state_->loading = std::move(loading);
    }
    share = state_->loading->share;
  }
  // Joined after the state lock is let go. If the load has ended meanwhile, join hands out the
  // stored outcome.
  return share->join();
}

// The caller's token is not used: the load may serve other callers as well, and only release asks
// it to stop.
QFuture<Status<EngineFailure>> ParakeetRecognizerEngine::prepare(std::stop_token) {
  using namespace RecognizerEngineJobs;
  return loadedRecognizer().then([](LoadOutcome outcome) -> Status<EngineFailure> {
    if (!outcome) return unexpected(engineFailure(outcome.error()));
    return Done{};
  });
}

QFuture<void> ParakeetRecognizerEngine::release() {
  {
    std::lock_guard guard(state_->lock);
    // The stop has to be requested before the reset, because destroying a stop source does not
    // request one.
    if (state_->loading) state_->loading->stop.request_stop();
    state_->loading.reset();
    state_->recognizer.reset();
  }
  // Finished at once, without waiting for the load to end. A transcription under way keeps its own
  // share of the recogniser and carries on.
  return RecognizerEngineJobs::readyVoid();
}

QFuture<ParakeetRecognizerEngine::Outcome> ParakeetRecognizerEngine::transcribe(const QUrl& audioURL,
                                                                        const LanguageProfile& profile,
                                                                        const std::optional<QString>& initialPrompt,
                                                                        std::stop_token cancellation) {
  using namespace RecognizerEngineJobs;
  // Asked before the load, because loading goes through the store's download; a model that is not
  // installed is refused here instead of being fetched.
  if (!isAvailable()) return ready(Outcome(unexpected(EngineFailure(EngineError::noEngineAvailable()))));
  // Read on the caller's thread and bound again inside the continuation, which runs on a pool
  // thread.
  auto trace = DictationPerformanceContext::current();
  return loadedRecognizer().then(
      workers_.get(), [this, path = audioURL.toLocalFile(), profile, initialPrompt, cancellation = std::move(cancellation),
                       trace = std::move(trace)](LoadOutcome loaded) mutable -> Outcome {
        DictationPerformanceContext::Binding binding(std::move(trace));
        if (!loaded) return unexpected(engineFailure(loaded.error()));
        return transcribeLoaded(*loaded, path, profile, initialPrompt, cancellation);
      });
}

ParakeetRecognizerEngine::Outcome ParakeetRecognizerEngine::transcribeLoaded(const Recognizer& recognizer,
                                                                     const QString& audioPath,
                                                                     const LanguageProfile& profile,
                                                                     const std::optional<QString>& initialPrompt,
                                                                     const std::stop_token& cancellation) const {
  using namespace RecognizerEngineJobs;
  const auto trace = DictationPerformanceContext::current();
  mark(trace, DictationPerformanceTrace::Stage::modelReady);
  mark(trace, DictationPerformanceTrace::Stage::decodeStarted);
  if (cancellation.stop_requested()) return unexpected(EngineFailure::cancelled());
  // Starts after the model is ready, so the reported duration covers reading the audio and
  // decoding, not the load. Nanoseconds are divided by 1e9: 2500000000 becomes 2.5 seconds.
  QElapsedTimer timer;
  timer.start();

  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(audioPath, dependencies_.mediaReader);
  if (!samples) return unexpected(EngineFailure::engineSpecific(samples.error().description()));
  // A recording that converts to no frames holds no speech: an empty result, which the
  // completion flow reports as such, rather than a claim that no engine serves the language.
  if (samples->empty()) {
    return TranscriptionResult(QString(), QString(), 0, false, configuration_.engineID,
                               static_cast<double>(timer.nsecsElapsed()) / 1e9, {}, 0, {}, {}, false, false,
                               SubtitleTimingSource::word);
  }

  // The samples are passed as a copy, since the second decode below may need them again. Waiting
  // for the result is fine here, on a pool thread.
  const auto recognised = recognizer->transcribe(*samples, false, cancellation).result();
  if (!recognised) return unexpected(engineFailure(recognised.error()));
  const QString raw = recognised->text;
  std::vector<TranscriptWord> words = transcriptWords(recognised->words);

  // A second decode is a second pass over the audio: only short recordings with vocabulary to
  // place, heard with some doubt, on a preset that ranks readings, ask for one.
  const QStringList vocabulary = NextDictationContext::vocabulary(initialPrompt);
  std::vector<TranscriptAlternative> alternatives;
  bool alternativesUnavailable = false;
  // A recording of exactly alternativesSampleLimit samples still qualifies.
  if (configuration_.ranksAlternatives && !vocabulary.isEmpty() && samples->size() <= alternativesSampleLimit &&
      anyUncertain(words)) {
    const auto ranked = recognizer->alternatives(*samples, alternativesBeamSize, alternativesCount, cancellation).result();
    if (ranked) {
      alternatives = transcriptAlternatives(*ranked);
    } else if (std::holds_alternative<TidewrightAudio::CancellationError>(ranked.error())) {
      return unexpected(EngineFailure::cancelled());
    } else {
      // A failed second decode does not cost the user the first one: the result goes out with this
      // flag set. Only a cancellation ends the run.
      alternativesUnavailable = true;
    }
  }
  // Also called when no second decode took place; the list of alternatives is then empty. The
  // language check that follows judges the text chosen here, not the raw one.
  const QString chosen = dependencies_.selectAlternative(raw, words, alternatives, vocabulary);
  if (const auto verdict = TranscriptLanguageGuard::validate(profile, chosen); !verdict) {
    return unexpected(EngineFailure(verdict.error()));
  }
  mark(trace, DictationPerformanceTrace::Stage::decodeFinished);

  // If the recogniser heard "a" and the selection chose "b", the result carries both texts, a
  // count of 1 and the swapped flag. The words and their times still come from the first decode.
  const bool swapped = chosen != raw;
  return TranscriptionResult(raw, chosen, swapped ? 1 : 0, false, configuration_.engineID,
                             static_cast<double>(timer.nsecsElapsed()) / 1e9, {}, 0, std::move(words),
                             std::move(alternatives), swapped, alternativesUnavailable, SubtitleTimingSource::word);
}

}  // namespace pellumar
