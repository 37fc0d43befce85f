/*
 * Runs a Parakeet model for whole recordings, previews, ranked readings and live streams. Public
 * calls refuse what they can at once, then post a job to one serial queue and return a future. On
 * the queue, loadedContext yields the model, loading it on first need, and the job decodes and
 * completes its promise. The context is touched on that queue only, which is why it needs no lock
 * here; the two atomic flags are the state meant for use across threads. Jobs hold a raw pointer
 * to the engine, so the destructor waits for them.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPromise>

#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/runtime/engine/parakeet/ParakeetContext.h"
#include "pellumar/runtime/engine/parakeet/ParakeetLiveStream.h"
#include "engine/jobs/EngineJobSteps.h"
#include "engine/jobs/EnginePromises.h"
#include "engine/parakeet/ParakeetSharedQueue.h"
#include "engine/pinned/PinnedEngineFile.h"

namespace pellumar {

namespace ParakeetEngineJobs {

using EngineJobSteps::mark;
using EngineJobSteps::languageMismatch;
using EngineJobSteps::secondsSince;

using EnginePromises::finish;
using EnginePromises::ready;
using EnginePromises::startedPromise;

EngineFailure noEngine() { return EngineFailure(EngineError::noEngineAvailable()); }
// Both overloads keep only the description, so callers cannot tell the original error kinds apart.
EngineFailure failure(const ParakeetError& error) { return EngineFailure::engineSpecific(error.description()); }
EngineFailure failure(const AudioSampleLoaderError& error) { return EngineFailure::engineSpecific(error.description()); }

// The comparison is strict: a word exactly at the threshold counts as certain. An empty list has
// no doubt in it and gives false.
bool anyUncertain(const std::vector<TranscriptWord>& words) {
  for (const auto& word : words) {
    if (word.confidence < VocabularyAlternativeSelection::uncertainConfidence) return true;
  }
  return false;
}

}  // namespace ParakeetEngineJobs

const QString ParakeetTDTEngine::beamSearchOptionsText =
    QStringLiteral("Beam search requires a Parakeet TDT model and valid options.");

// The queue label is read from the member, since the parameter has been moved from by then;
// configuration_ must therefore be declared before queue_.
ParakeetTDTEngine::ParakeetTDTEngine(Configuration configuration, QString modelPath, Dependencies dependencies)
    : configuration_(std::move(configuration)),
      modelPath_(std::move(modelPath)),
      dependencies_(std::move(dependencies)),
      queue_(makeParakeetSharedQueue(configuration_.queueLabel)) {
  // Later code uses these without checking them, and Q_ASSERT does nothing in builds with
  // QT_NO_DEBUG, so the caller has to supply all three.
  Q_ASSERT(dependencies_.library && dependencies_.verifications && dependencies_.mediaReader);
}

ParakeetTDTEngine::~ParakeetTDTEngine() {
  // The queue may outlive the engine in an open live stream: every job that reaches the engine
  // runs now, and loads still waiting find it going.
  discarding_.store(true, std::memory_order_release);
  // The empty job lines up behind those already posted, so when the wait ends no earlier job still
  // holds this engine's pointer.
  queue_->runAndWait([] {});
}

// Built from the configuration and class constants alone, so it needs neither the queue nor a
// model on disk.
EngineDescriptor ParakeetTDTEngine::descriptor() const {
  EngineDescriptor card;
  card.id = configuration_.engineID;
  card.displayName = configuration_.displayName;
  card.family = configuration_.family;
  card.supportedLanguages = configuration_.supportedLanguages;
  card.requiresDownload = true;
  card.requiresInternet = false;
  card.format = Configuration::format;
  card.publisher = configuration_.publisher;
  card.license = configuration_.license;
  card.licenseURL = configuration_.licenseURL;
  card.attribution = configuration_.attribution;
  card.privacyNote = Configuration::privacyNote;
  return card;
}

bool ParakeetTDTEngine::fileExists() const { return QFileInfo::exists(modelPath_); }

// Tells only that the file is there. Its size and digest are checked at load time, so an available
// engine can still refuse to load.
bool ParakeetTDTEngine::isAvailable() const { return fileExists(); }

// An automatic profile gives no hint; any other code is passed on as it stands, so "de" stays
// "de".
std::optional<QString> ParakeetTDTEngine::languageHint(const LanguageProfile& profile) {
  if (profile.inputLanguageCode == LanguageProfile::automaticCode) return std::nullopt;
  return profile.inputLanguageCode;
}

// Checks the model file, loads it and keeps the context for later jobs. A failure at any step
// leaves context_ empty, so the next job tries again from the start.
Expected<ParakeetTDTEngine::Context, EngineFailure> ParakeetTDTEngine::loadContextIfNeeded(LoadPurpose purpose) {
  using namespace ParakeetEngineJobs;
  PELLUMAR_ASSERT_ON_QUEUE(*queue_);
  // Once a context is held, the file is neither verified nor read again until release() has
  // dropped it.
  if (context_) return context_;
  // Nothing reaches the library that the catalogue has not pinned, down to its size and digest.
  if (auto refusal = pinnedEngineFileRefusal(dependencies_.catalogue(configuration_.engineID), configuration_.engineID,
                                             configuration_.modelFilename, modelPath_, *dependencies_.verifications)) {
    return unexpected(*refusal);
  }

  auto loaded = ParakeetContext::load(*dependencies_.library, modelPath_);
  if (!loaded) return unexpected(failure(loaded.error()));
  // One second of silence moves the library's first-run costs out of the first dictation; its
  // failure says nothing about the model's use. A load for a decode has no dictation ahead to spare
  // them: the decode that follows pays them itself, and the silence would only come before it (on
  // parakeet-tdt-0.6b-v3's widths, 0.29 s on two threads, and the 10 s decode after it was no
  // faster, since the library lays out its encoder again for each new length of audio).
  if (purpose == LoadPurpose::ahead && dependencies_.warmUpAfterLoad) {
    const std::vector<float> silence(AudioSampleLoader::sampleRate, 0.0f);
    (void)(*loaded)->transcribe(silence, AudioSampleLoader::sampleRate, std::nullopt);
  }
  // Both are set only after a complete load, and release() clears both within one job, so they
  // agree whenever a new job starts.
  context_ = std::move(loaded).value();
  loaded_.store(true, std::memory_order_release);
  return context_;
}

// The entry for jobs that decode. A null pointer means that the job cannot be cancelled. The
// discard flag is tested before the held context, so a loaded engine on its way out also refuses
// new work.
Expected<ParakeetTDTEngine::Context, EngineFailure> ParakeetTDTEngine::loadedContext(const std::stop_token* cancellation) {
  using namespace ParakeetEngineJobs;
  PELLUMAR_ASSERT_ON_QUEUE(*queue_);
  if (discarding_.load(std::memory_order_acquire)) return unexpected(noEngine());
  if (cancellation && cancellation->stop_requested()) return unexpected(EngineFailure::cancelled());
  auto context = loadContextIfNeeded(LoadPurpose::forDecode);
  // Marked for a context that was already held as well as for one just loaded; without a bound
  // trace there may be no dictation to time.
  if (context) mark(DictationPerformanceContext::current(), DictationPerformanceTrace::Stage::modelReady);
  return context;
}

QFuture<Status<EngineFailure>> ParakeetTDTEngine::prepare(std::stop_token) {
  using namespace ParakeetEngineJobs;
  auto promise = startedPromise<Status<EngineFailure>>();
  queue_->post([this, promise] {
    // An engine on its way out has nothing to prepare.
    if (discarding_.load(std::memory_order_acquire)) return finish(*promise, Status<EngineFailure>(Done{}));
    // The only load that asks for the warm-up. If an earlier decode has already loaded the model,
    // this returns at once and no silence is run.
    auto context = loadContextIfNeeded(LoadPurpose::ahead);
    if (!context) return finish(*promise, Status<EngineFailure>(unexpected(context.error())));
    finish(*promise, Status<EngineFailure>(Done{}));
  });
  return promise->future();
}

// Takes its turn behind the jobs already posted, so a decode in progress keeps its model. A later
// decode or prepare loads it again.
QFuture<void> ParakeetTDTEngine::release() {
  auto promise = ParakeetEngineJobs::startedPromise<void>();
  queue_->post([this, promise] {
    PELLUMAR_ASSERT_ON_QUEUE(*queue_);
    // This drops only the engine's share. An open live stream holds its own through its session,
    // and the model stays in memory until that ends too.
    context_.reset();
    loaded_.store(false, std::memory_order_release);
    promise->finish();
  });
  return promise->future();
}

QFuture<ParakeetTDTEngine::Outcome> ParakeetTDTEngine::transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                                  const std::optional<QString>& initialPrompt,
                                                                  std::stop_token) {
  using namespace ParakeetEngineJobs;
  // Answers without waiting for the queue. The file must exist even when the model is already
  // loaded, and if it vanishes after this test, the check at load time refuses it.
  if (!fileExists()) return ready(Outcome(unexpected(noEngine())));
  auto promise = startedPromise<Outcome>();
  // The caller's trace is bound to its thread; it goes with the job.
  queue_->post([this, promise, path = audioURL.toLocalFile(), profile, initialPrompt,
                trace = DictationPerformanceContext::current()]() mutable {
    // Bound for the length of the job, so that DictationPerformanceContext::current() finds the
    // caller's trace on the queue's thread.
    DictationPerformanceContext::Binding binding(std::move(trace));
    finish(*promise, transcribeOnQueue(path, profile, initialPrompt));
  });
  return promise->future();
}

// Decodes once, may decode again for ranked readings, then picks the text to return. Failing to
// load, read or decode ends the job with an error, while a failed ranking only sets a flag in the
// result.
ParakeetTDTEngine::Outcome ParakeetTDTEngine::transcribeOnQueue(const QString& audioPath, const LanguageProfile& profile,
                                                                 const std::optional<QString>& initialPrompt) {
  using namespace ParakeetEngineJobs;
  auto context = loadedContext(nullptr);
  if (!context) return unexpected(context.error());
  const auto trace = DictationPerformanceContext::current();
  mark(trace, DictationPerformanceTrace::Stage::decodeStarted);
  // Started after the model is ready, so the reported seconds leave out loading but include
  // reading the audio and any second decode.
  QElapsedTimer timer;
  timer.start();

  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(audioPath, dependencies_.mediaReader);
  if (!samples) return unexpected(failure(samples.error()));
  const auto hint = languageHint(profile);
  auto decoded = (*context)->transcribeDetailed(*samples, hint);
  if (!decoded) return unexpected(failure(decoded.error()));
  std::vector<TranscriptWord> words = decoded->transcriptWords();

  // A second decode costs as much as the first: only short recordings with vocabulary to find,
  // heard with some doubt, on a preset and a library that rank readings, ask for one.
  const QStringList vocabulary = NextDictationContext::vocabulary(initialPrompt);
  std::vector<TranscriptAlternative> alternatives;
  bool alternativesUnavailable = false;
  // The tests run from left to right and stop at the first that fails. The limit counts samples at
  // 16 kHz, so 160000 of them are ten seconds, and a recording exactly at the limit still
  // qualifies.
  if (configuration_.family == EngineFamily::parakeetTDT && !vocabulary.isEmpty() &&
      samples->size() <= alternativesSampleLimit && anyUncertain(words) && (*context)->ranksReadings()) {
    auto ranked = (*context)->alternatives(*samples, hint);
    if (ranked) {
      alternatives = std::move(ranked).value();
    } else {
      // The first decode is still good, so the result carries this flag instead of an error.
      alternativesUnavailable = true;
    }
  }
  // Also called when no second decode ran, with an empty list of alternatives.
  const QString chosen = dependencies_.selectAlternative(decoded->text, words, alternatives, vocabulary);
  // The guard judges the text that will be used, not the first reading, so a swap cannot get round
  // it.
  if (auto mismatch = languageMismatch(profile, chosen)) return unexpected(*mismatch);
  const double seconds = secondsSince(timer);
  mark(trace, DictationPerformanceTrace::Stage::decodeFinished);

  // Decided by comparing texts: a ranked reading identical to the first decode does not count as a
  // swap. The words returned below are those of the first decode in either case.
  const bool swapped = chosen != decoded->text;
  return TranscriptionResult(decoded->text, chosen, swapped ? 1 : 0, false, configuration_.engineID, seconds, {}, 0,
                             std::move(words), std::move(alternatives), swapped, alternativesUnavailable,
                             SubtitleTimingSource::word);
}

// Cancellation is looked at before posting, when the job starts and once more after the model is
// ready. A decode that has begun runs to its end.
QFuture<ParakeetTDTEngine::Outcome> ParakeetTDTEngine::enqueuePreview(std::vector<float> samples,
                                                                      const LanguageProfile& profile,
                                                                      std::stop_token cancellation) {
  using namespace ParakeetEngineJobs;
  if (cancellation.stop_requested()) return ready(Outcome(unexpected(EngineFailure::cancelled())));
  if (!fileExists()) return ready(Outcome(unexpected(noEngine())));
  auto promise = startedPromise<Outcome>();
  queue_->post([this, promise, samples = std::move(samples), profile, cancellation = std::move(cancellation),
                trace = DictationPerformanceContext::current()]() mutable {
    DictationPerformanceContext::Binding binding(std::move(trace));
    finish(*promise, previewOnQueue(samples, profile, cancellation));
  });
  return promise->future();
}

ParakeetTDTEngine::Outcome ParakeetTDTEngine::previewOnQueue(const std::vector<float>& samples,
                                                             const LanguageProfile& profile,
                                                             const std::stop_token& cancellation) {
  using namespace ParakeetEngineJobs;
  auto context = loadedContext(&cancellation);
  if (!context) return unexpected(context.error());
  // A load that was under way when the caller gave up completes and stays; nothing is decoded.
  if (cancellation.stop_requested()) return unexpected(EngineFailure::cancelled());
  // Unlike a full transcription, this times no file reading, because the samples arrive in memory.
  QElapsedTimer timer;
  timer.start();
  auto decoded = (*context)->transcribeDetailed(samples, languageHint(profile));
  if (!decoded) return unexpected(failure(decoded.error()));
  if (auto mismatch = languageMismatch(profile, decoded->text)) return unexpected(*mismatch);
  const double seconds = secondsSince(timer);
  // A preview ranks no alternatives, so the same text fills both places and the swap count is
  // zero.
  return TranscriptionResult(decoded->text, decoded->text, 0, true, configuration_.engineID, seconds, {}, 0,
                             decoded->transcriptWords(), {}, false, false, SubtitleTimingSource::word);
}

// Here the ranking is the answer itself, so its failure is returned as an error, where
// transcribeOnQueue would only note it.
QFuture<Expected<std::vector<TranscriptAlternative>, EngineFailure>> ParakeetTDTEngine::rankedAlternatives(
    const QUrl& audioURL, const LanguageProfile& profile) {
  using namespace ParakeetEngineJobs;
  using Ranked = Expected<std::vector<TranscriptAlternative>, EngineFailure>;
  if (configuration_.family != EngineFamily::parakeetTDT || !fileExists()) return ready(Ranked(unexpected(noEngine())));
  auto promise = startedPromise<Ranked>();
  queue_->post([this, promise, path = audioURL.toLocalFile(), profile,
                trace = DictationPerformanceContext::current()]() mutable {
    DictationPerformanceContext::Binding binding(std::move(trace));
    auto context = loadedContext(nullptr);
    if (!context) return finish(*promise, Ranked(unexpected(context.error())));
    auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(path, dependencies_.mediaReader);
    if (!samples) return finish(*promise, Ranked(unexpected(failure(samples.error()))));
    // No beam size is passed, unlike in transcriptionAlternatives, so the width is left to the
    // context.
    auto ranked = (*context)->alternatives(*samples, languageHint(profile));
    if (!ranked) return finish(*promise, Ranked(unexpected(failure(ranked.error()))));
    finish(*promise, Ranked(std::move(ranked).value()));
  });
  return promise->future();
}

// Returns the readings of a beam search whose width and count the caller chooses.
QFuture<Expected<std::vector<RecognitionAlternative>, EngineFailure>> ParakeetTDTEngine::transcriptionAlternatives(
    const QUrl& audioURL, const LanguageProfile& profile, int beamSize, int maximumAlternatives) {
  using namespace ParakeetEngineJobs;
  using Readings = Expected<std::vector<RecognitionAlternative>, EngineFailure>;
  // No more readings may be asked for than the beam holds: a beam of 4 with 4 alternatives is
  // valid, with 5 it is refused. Both ends of 1 to 16 are allowed.
  const bool valid = configuration_.family == EngineFamily::parakeetTDT && beamSize >= 1 && beamSize <= 16 &&
                     maximumAlternatives >= 1 && maximumAlternatives <= beamSize;
  if (!valid) return ready(Readings(unexpected(failure(ParakeetError::transcriptionFailed(beamSearchOptionsText)))));
  auto promise = startedPromise<Readings>();
  // No check of the model file here: a missing one is refused by the verification.
  queue_->post([this, promise, path = audioURL.toLocalFile(), profile, beamSize, maximumAlternatives,
                trace = DictationPerformanceContext::current()]() mutable {
    DictationPerformanceContext::Binding binding(std::move(trace));
    // Read before the model is asked for, so an unreadable recording fails without the cost of a
    // load.
    auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(path, dependencies_.mediaReader);
    if (!samples) return finish(*promise, Readings(unexpected(failure(samples.error()))));
    auto context = loadedContext(nullptr);
    if (!context) return finish(*promise, Readings(unexpected(context.error())));
    auto readings = (*context)->alternatives(*samples, languageHint(profile), beamSize, maximumAlternatives);
    if (!readings) return finish(*promise, Readings(unexpected(failure(readings.error()))));
    finish(*promise, Readings(std::move(readings).value()));
  });
  return promise->future();
}

QFuture<Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>> ParakeetTDTEngine::beginLiveStream(
    const LanguageProfile& profile) {
  using namespace ParakeetEngineJobs;
  using Opened = Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>;
  // The reverse of the family test for ranked readings: no family passes both.
  if (configuration_.family != EngineFamily::nemotronSpeech || !fileExists()) return ready(Opened(unexpected(noEngine())));
  auto promise = startedPromise<Opened>();
  queue_->post([this, promise, profile, trace = DictationPerformanceContext::current()]() mutable {
    DictationPerformanceContext::Binding binding(std::move(trace));
    auto context = loadedContext(nullptr);
    if (!context) return finish(*promise, Opened(unexpected(context.error())));
    // Uses the engine's own context, so the stream adds no second copy of the model.
    auto session = ParakeetLiveStream::openSession(*context, languageHint(profile));
    if (!session) return finish(*promise, Opened(unexpected(failure(session.error()))));
    // The stream shares the queue, so its pieces and the engine's jobs run one at a time in the
    // order posted, and the queue lives on if the engine goes first.
    finish(*promise, Opened(std::make_shared<ParakeetLiveStream>(std::move(session).value(), queue_)));
  });
  return promise->future();
}

}  // namespace pellumar
