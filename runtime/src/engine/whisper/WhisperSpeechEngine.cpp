/*
 * Puts a WhisperTranscriber behind the asynchronous engine interface. Public calls create a
 * promise, post a job to queue_ and return the future at once; the job does the model work in one
 * of the OnQueue methods and finishes the promise. Files and preview samples share one path
 * through enqueueDecode and decodeOnQueue, where a present audio path marks a whole recording.
 * Model work belongs on the queue, which the OnQueue methods assert, while isLoaded and
 * isAvailable answer directly on the calling thread.
 */
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>

#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "engine/jobs/EnginePromises.h"

namespace pellumar {

namespace {

// Cancellation and decode errors keep their type, so callers can tell them apart; what remains,
// such as a loader or verifier failure, is reduced to its description.
EngineFailure engineFailure(const WhisperTranscriber::Failure& failure) {
  if (std::holds_alternative<CancellationError>(failure)) return EngineFailure::cancelled();
  // Callers act on the decode's own cases (a window without speech is skipped, not failed).
  if (const auto* decode = std::get_if<WhisperTranscriptionError>(&failure)) return EngineFailure(*decode);
  return EngineFailure::engineSpecific(description(failure));
}

using EnginePromises::finish;
using EnginePromises::startedPromise;

}  // namespace

// The transcriber and the queue label both read configuration_, so it has to be initialised before
// them, and it is copied into the transcriber because the engine goes on using it. The false asks
// for the normal decode settings, not the reproducible ones.
WhisperSpeechEngine::WhisperSpeechEngine(PellumarConfiguration configuration,
                                         WhisperTranscriber::Dependencies dependencies)
    : configuration_(std::move(configuration)),
      transcriber_(std::make_unique<WhisperTranscriber>(configuration_, false, std::move(dependencies))),
      queue_(QStringLiteral("com.pellumar.app.whisper-") + configuration_.modelID()) {}

WhisperSpeechEngine::~WhisperSpeechEngine() = default;

EngineDescriptor WhisperSpeechEngine::descriptor() const {
  EngineDescriptor card;
  card.id = modelID();
  card.family = EngineFamily::whisper;
  card.requiresDownload = true;
  card.requiresInternet = false;
  card.privacyNote = QCoreApplication::translate("WhisperSpeechEngine", "Runs entirely on this computer. No audio leaves the device.");
  // Details come from the catalogue when it knows the model; otherwise the fixed texts below
  // describe a general whisper.cpp model, so the card has a name and a license in both cases.
  if (const auto model = VerifiedModelCatalog::model(modelID())) {
    card.displayName = model->displayName;
    card.format = model->format;
    card.publisher = model->publisher;
    card.license = model->license;
    card.licenseURL = model->licenseURL;
    card.attribution = model->attribution;
  } else {
    card.displayName = QStringLiteral("Whisper");
    card.format = QStringLiteral("whisper.cpp GGML");
    card.publisher = QStringLiteral("ggml-org (whisper.cpp by Georgi Gerganov)");
    card.license = QStringLiteral("MIT");
    card.licenseURL = QStringLiteral("https://github.com/ggml-org/whisper.cpp/blob/master/LICENSE");
    card.attribution = QStringLiteral("OpenAI Whisper weights converted for whisper.cpp by ggml-org.");
  }
  return card;
}

ModelLanguageCapability WhisperSpeechEngine::languageCapability() const {
  return configuration_.modelLanguageCapability();
}

// Tells just that the file exists. Its size and digest are checked when the model is loaded, so a
// decode can still be refused after this returned true.
bool WhisperSpeechEngine::isAvailable() const { return QFileInfo::exists(configuration_.modelPath); }

QString WhisperSpeechEngine::modelID() const { return configuration_.modelID(); }

// Takes the model host's lock, so the calling thread can wait here while a job is loading the
// model.
bool WhisperSpeechEngine::isLoaded() const { return transcriber_->isLoaded(); }

// The stop token is not read. warmUp returns no outcome, so the future reports Done once the job
// has run, and a model that does not load shows up as the error of the next decode.
QFuture<Status<EngineFailure>> WhisperSpeechEngine::prepare(std::stop_token) {
  auto promise = startedPromise<Status<EngineFailure>>();
  queue_.post([this, promise] {
    warmUpOnQueue();
    finish(*promise, Status<EngineFailure>(Done{}));
  });
  return promise->future();
}

// The unload is queued like a decode, so the future finishes after the model memory has been given
// up, not when the call returns.
QFuture<void> WhisperSpeechEngine::release() {
  auto promise = startedPromise<void>();
  queue_.post([this, promise] {
    unloadOnQueue();
    promise->finish();
  });
  return promise->future();
}

QFuture<Expected<TranscriptionResult, EngineFailure>> WhisperSpeechEngine::transcribe(
    const QUrl& audioURL, const LanguageProfile& profile, const std::optional<QString>& initialPrompt,
    std::stop_token cancellation) {
  return enqueueDecode(audioURL.toLocalFile(), {}, profile, initialPrompt, std::move(cancellation));
}

// With no path the job counts as a preview: the samples are used as given, and the transcriber
// leaves out the decode marks in the performance trace.
QFuture<Expected<TranscriptionResult, EngineFailure>> WhisperSpeechEngine::enqueuePreview(
    std::vector<float> samples, const LanguageProfile& profile, const std::optional<QString>& initialPrompt,
    std::stop_token cancellation) {
  return enqueueDecode(std::nullopt, std::move(samples), profile, initialPrompt, std::move(cancellation));
}

// The parameters are taken by value and moved into the job, because the caller's samples, profile
// and prompt may be gone by the time it runs.
QFuture<Expected<TranscriptionResult, EngineFailure>> WhisperSpeechEngine::enqueueDecode(
    std::optional<QString> audioPath, std::vector<float> samples, LanguageProfile profile,
    std::optional<QString> initialPrompt, std::stop_token cancellation) {
  using Outcome = Expected<TranscriptionResult, EngineFailure>;
  auto promise = startedPromise<Outcome>();
  // The caller's token goes with the job: the queue and the library's abort check read it. So does
  // the caller's performance trace, which is bound per thread and would otherwise stay behind.
  queue_.post([this, promise, cancellation = std::move(cancellation), audioPath = std::move(audioPath), samples = std::move(samples),
                 profile = std::move(profile), initialPrompt = std::move(initialPrompt),
                 trace = DictationPerformanceContext::current()]() mutable {
    // Binds the caller's trace to the queue's thread for the length of this job, so marks made
    // during the decode reach the right dictation.
    DictationPerformanceContext::Binding binding(std::move(trace));
    finish(*promise, decodeOnQueue(audioPath, std::move(samples), profile, initialPrompt, cancellation));
  });
  return promise->future();
}

void WhisperSpeechEngine::warmUpOnQueue() {
  PELLUMAR_ASSERT_ON_QUEUE(queue_);
  transcriber_->warmUp();
}

void WhisperSpeechEngine::unloadOnQueue() {
  PELLUMAR_ASSERT_ON_QUEUE(queue_);
  transcriber_->unload();
}

Expected<TranscriptionResult, EngineFailure> WhisperSpeechEngine::decodeOnQueue(
    const std::optional<QString>& audioPath, std::vector<float> samples, const LanguageProfile& profile,
    const std::optional<QString>& initialPrompt, const std::stop_token& cancellation) {
  PELLUMAR_ASSERT_ON_QUEUE(queue_);
  // The caller gave up while this job waited behind others: no model work at all.
  if (cancellation.stop_requested()) return unexpected(EngineFailure::cancelled());
  const bool wholeRecording = audioPath.has_value();
  if (audioPath) {
    auto loaded = transcriber_->loadSamples(*audioPath);
    if (!loaded) return unexpected(engineFailure(loaded.error()));
    // From here on a file and a preview are handled alike; the samples read from the file replace
    // the empty vector that came with the path.
    samples = std::move(loaded).value();
  }
  // The samples are moved, which picks the overload that can reuse the buffer. The token is passed
  // on too, so a cancellation can also stop the decode while it runs.
  auto result = transcriber_->transcribe(std::move(samples), profile, initialPrompt, cancellation, wholeRecording);
  if (!result) return unexpected(engineFailure(result.error()));
  // Runs on the finished text: when the guard reports a mismatch with the profile, the transcript
  // is dropped and an error with the guard's text is returned in its place.
  if (const auto expected = TranscriptLanguageGuard::mismatch(profile, result->finalTranscript)) {
    return unexpected(EngineFailure(
        EngineError::transcriptionLanguageMismatch(TranscriptLanguageGuard::mismatchText(*expected))));
  }
  return std::move(result).value();
}

}  // namespace pellumar
