/*
 * Runs speech recognition over one runtime and answers through futures. open builds a recogniser
 * on the calling thread, while load downloads the model on a thread of its own and then goes
 * through open. Transcription, warm-up and alternatives are posted by runOnQueue to the
 * recogniser's queue, and spot adds a step after a file transcription. Calls that need a
 * capability test it first and answer a refusal without queueing. Queued work holds the runtime by
 * shared pointer and doesn't touch the recogniser itself.
 */
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"

#include <QPromise>
#include <QStandardPaths>
#include <QThread>
#include <chrono>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/platform/audio/AudioFileStream.h"
#include "pellumar/tidewright/runtimes/RuntimeFactory.h"
#include "pellumar/tidewright/runtimes/RuntimeSelection.h"

namespace pellumar::TidewrightAudio {

namespace recognizer {

// Every cancellation found in this code is reported through this one value, so callers can tell it
// from a failure by its type.
Unexpected<AsrFailure> cancelled() { return unexpected(AsrFailure(CancellationError{})); }

Unexpected<AsrFailure> unsupported(const char* feature) {
  return unexpected(AsrFailure(
      TidewrightAudioError::withMessage(TidewrightAudioError::Case::unsupportedOperation, QString::fromUtf8(feature))));
}

// A future that is answered already: refusals found before anything is queued.
template <typename T>
SpeechRecognizer::Outcome<T> answered(Expected<T, AsrFailure> outcome) {
  // The result must be added before finish(), since a finished promise takes no more results. The
  // caller gets a future whose result() doesn't block.
  QPromise<Expected<T, AsrFailure>> promise;
  promise.start();
  promise.addResult(std::move(outcome));
  promise.finish();
  return promise.future();
}

// The monotonic clock, in seconds between two readings.
using Clock = std::chrono::steady_clock;
// Counts whole nanoseconds and then divides, so 1,500,000,000 ns becomes 1.5 seconds.
double secondsBetween(Clock::time_point start, Clock::time_point end) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) / 1e9;
}

// Takes the result by value so that callers can move it in and large probability tables aren't
// copied. An absent ctcText or ctcLogProbabilities stays absent.
Transcript transcriptOf(RuntimeResult result, double duration, double processingTime) {
  Transcript transcript;
  transcript.text = std::move(result.text);
  transcript.ctcTranscript = std::move(result.ctcText);
  transcript.tokens = std::move(result.tokens);
  transcript.words = std::move(result.words);
  transcript.ctcLogProbabilities = std::move(result.ctcLogProbabilities);
  transcript.duration = duration;
  transcript.processingTime = processingTime;
  return transcript;
}

// Carries the caller's cancellation into the operation's own signal.
struct Relay {
  // Shared, so that the source lives as long as the callback that may still fire. Repeated stop
  // requests have no further effect.
  std::shared_ptr<std::stop_source> signal;
  void operator()() const { signal->request_stop(); }
};

// Keeps the package's own errors as they are and turns a cancelled download into the same
// CancellationError the other paths use. The remaining store failures survive only as their
// description.
AsrFailure fromStore(const ModelStoreFailure& failure) {
  if (const auto* own = std::get_if<TidewrightAudioError>(&failure)) return *own;
  if (std::holds_alternative<DownloadCancelled>(failure)) return CancellationError{};
  return PassedOnFailure{description(failure)};
}

// The loads run each on a thread of their own, so that several recognisers can be built at once
// and none of them on the caller's thread.
template <typename Result, typename Work>
QFuture<Result> onLoadThread(Work work) {
  // The promise is shared between this function and the thread's closure, and the future is taken
  // before the thread starts, so it stays valid however soon the work ends.
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  QThread* thread = QThread::create([work = std::move(work), promise]() mutable {
    promise->addResult(work());
    promise->finish();
  });
  // The name is set before start() because Qt applies it to the system thread at that point.
  thread->setObjectName(QStringLiteral("TidewrightAudio.SpeechRecognizer.load"));
  // Nobody else owns the thread object, so it deletes itself. The connection is made before
  // start(), or a very short load could finish unnoticed and leak it.
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
  return future;
}

}  // namespace recognizer

// The runtime must not be null, as its mode, capabilities and spotter are read here once and kept.
// Members are initialised in the order the class declares them, so runtime_ has to be declared
// after those three: its initialiser moves the pointer they read through.
SpeechRecognizer::SpeechRecognizer(std::shared_ptr<AsrRuntime> runtime, std::optional<AsrModel> model)
    : model_(std::move(model)),
      mode_(runtime->mode()),
      capabilities_(runtime->capabilities()),
      keywordSpotterIfAvailable_(runtime->keywordSpotter()),
      runtime_(std::move(runtime)),
      queue_(std::make_unique<SerialDispatchQueue>(QStringLiteral("TidewrightAudio.SpeechRecognizer"))) {}

// Defined here, where SerialDispatchQueue is a complete type, as destroying it through a
// unique_ptr requires.
SpeechRecognizer::~SpeechRecognizer() = default;

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::overRuntime(std::shared_ptr<AsrRuntime> runtime,
                                                                std::optional<AsrModel> model) {
  return std::shared_ptr<SpeechRecognizer>(new SpeechRecognizer(std::move(runtime), std::move(model)));
}

// Blocks the calling thread while the runtime is built; load calls it from its own thread for that
// reason. The selection rules are applied first, so a refused combination of model and mode costs
// no file access here.
Expected<std::shared_ptr<SpeechRecognizer>, AsrFailure> SpeechRecognizer::open(
    const QString& directory, const std::optional<AsrModel>& model, DecodingMode mode, ComputeUnits computeUnits,
    const std::optional<QString>& compiledModelsDirectory) {
  auto selection = RuntimeSelection::resolve(model, mode);
  if (!selection) return unexpected(AsrFailure(selection.error()));
  QString cache;
  if (compiledModelsDirectory) {
    cache = *compiledModelsDirectory;
  } else {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Never a cache relative to wherever the process happens to run.
    if (data.isEmpty()) {
      return unexpected(AsrFailure(TidewrightAudioError::withMessage(
          TidewrightAudioError::Case::modelLoadFailed, QStringLiteral("This computer names no data folder"))));
    }
    cache = data + QStringLiteral("/TidewrightAudio/CompiledModels");
  }
  // A downloaded record pins its files; a local-only one has nothing to hold the folder to.
  std::map<QString, QString> pinned;
  // Maps each file's path to its expected SHA-256. For a local-only model the map stays empty.
  if (!model->isLocalOnly()) {
    for (const auto& file : model->files) pinned[file.path] = file.sha256;
  }
  auto runtime = RuntimeFactory::make(*selection, directory, computeUnits, cache, pinned);
  if (!runtime) {
    // The factory's failure is reduced to its text, so callers see modelLoadFailed whatever the
    // cause was.
    return unexpected(AsrFailure(
        TidewrightAudioError::withMessage(TidewrightAudioError::Case::modelLoadFailed, rendering(runtime.error()))));
  }
  return overRuntime(std::move(runtime).value(), model);
}

// Checks in order of cost: cancellation, an empty repository and the selection rules are answered
// at once, without a thread. After that the work checks the token again between its long steps,
// because opening the model takes no cancellation token.
SpeechRecognizer::Outcome<std::shared_ptr<SpeechRecognizer>> SpeechRecognizer::load(
    const AsrModel& model, DecodingMode mode, ComputeUnits computeUnits, std::shared_ptr<ModelStore> store,
    ProgressSink progress, std::stop_token cancellation) {
  using Loaded = Expected<std::shared_ptr<SpeechRecognizer>, AsrFailure>;
  if (cancellation.stop_requested()) return recognizer::answered<std::shared_ptr<SpeechRecognizer>>(recognizer::cancelled());
  // Entries from AsrModel::local() end here, as they have no repository to download from.
  if (model.repository.isEmpty()) {
    return recognizer::answered<std::shared_ptr<SpeechRecognizer>>(unexpected(AsrFailure(
        TidewrightAudioError::invalidModelConfiguration(
            QStringLiteral("Experimental models are local-only; use SpeechRecognizer(directory:model:)")))));
  }
  // A record the rules refuse is never downloaded.
  auto selection = RuntimeSelection::resolve(model, mode);
  if (!selection) return recognizer::answered<std::shared_ptr<SpeechRecognizer>>(unexpected(AsrFailure(selection.error())));
  // The closure owns copies of the model and the token and a share of the store, since the caller
  // may have returned long before the download ends.
  return recognizer::onLoadThread<Loaded>([model, mode, computeUnits, store = std::move(store),
                                           progress = std::move(progress), cancellation]() -> Loaded {
    // result() blocks until the download is done, which is acceptable only because this runs on
    // the load thread.
    auto directory = store->download(model, progress, cancellation).result();
    if (!directory) return unexpected(recognizer::fromStore(directory.error()));
    // A cancellation that arrives after the download has succeeded stops the load here, before the
    // models are opened.
    if (cancellation.stop_requested()) return recognizer::cancelled();
    auto opened = open(*directory, model, mode, computeUnits, store->compiledModelsDirectory());
    // A caller that cancelled while the models loaded gets the cancellation; the recogniser goes.
    if (cancellation.stop_requested()) return recognizer::cancelled();
    return opened;
  });
}

// Reads the file on the calling thread, not on the queue. The reader's error is wrapped in
// RuntimeBuildFailure only to reach rendering(), which turns it into the message.
Expected<std::vector<float>, TidewrightAudioError> SpeechRecognizer::loadAudio(const QString& file) {
  auto samples = parakeetruntime::ParakeetAudio::read(file);
  if (!samples) {
    return unexpected(TidewrightAudioError::withMessage(TidewrightAudioError::Case::unsupportedAudio,
                                                        rendering(RuntimeBuildFailure(samples.error()))));
  }
  return std::move(samples).value();
}

template <typename T, typename Work>
SpeechRecognizer::Outcome<T> SpeechRecognizer::runOnQueue(std::stop_token cancellation, Work work) {
  // Gives the work a private stop token instead of the caller's. The relay forwards the caller's
  // request to it, and the token is tested before and after the work: a call cancelled while it
  // waits in the queue never reaches the runtime, and one cancelled midway is answered as
  // cancelled even if the runtime finished.
  auto promise = std::make_shared<QPromise<Expected<T, AsrFailure>>>();
  Outcome<T> future = promise->future();
  promise->start();
  auto signal = std::make_shared<std::stop_source>();
  // Runs at once when the caller is cancelled already.
  auto relay = std::make_shared<std::stop_callback<recognizer::Relay>>(cancellation, recognizer::Relay{signal});
  // The relay moves into the closure so that the link to the caller's token lasts through the wait
  // and the work. Left as a local, it would be unregistered when this function returns, and later
  // cancellations would be lost.
  queue_->post([promise, signal, relay = std::move(relay), work = std::move(work)]() mutable {
    const std::stop_token token = signal->get_token();
    auto outcome = [&]() -> Expected<T, AsrFailure> {
      if (token.stop_requested()) return recognizer::cancelled();
      Expected<T, AsrFailure> done = work(token);
      // Cancellation wins over a result or a failure that came after it.
      if (token.stop_requested()) return recognizer::cancelled();
      return done;
    }();
    // Released before the answer goes out, so the operation stops listening to the caller's token
    // before the caller can see the result.
    relay.reset();
    promise->addResult(std::move(outcome));
    promise->finish();
  });
  return future;
}

// The capability test comes first so that an impossible request is refused without opening the
// file. The work runs later on the queue and therefore captures the path and the runtime by value.
SpeechRecognizer::Outcome<Transcript> SpeechRecognizer::transcribe(const QString& file,
                                                                   bool includeCtcLogProbabilities,
                                                                   std::stop_token cancellation) {
  if (includeCtcLogProbabilities && !capabilities_.contains(AsrCapabilities(AsrCapabilities::ctc))) {
    return recognizer::answered<Transcript>(recognizer::unsupported("CTC probabilities"));
  }
  return runOnQueue<Transcript>(std::move(cancellation), [runtime = runtime_, file, includeCtcLogProbabilities](
                                                             std::stop_token signal) -> Expected<Transcript, AsrFailure> {
    // Opened for its length only; the runtime reads the file itself.
    auto stream = platform::openAudioFileStream(file, {});
    if (!stream) {
      return unexpected(AsrFailure(PassedOnFailure{parakeetruntime::describe(stream.error())}));
    }
    const double duration = (*stream)->durationSeconds();
    // The clock runs around the runtime call alone, so neither the wait in the queue nor opening
    // the stream counts as processing time.
    const auto start = recognizer::Clock::now();
    auto result = runtime->transcribe(file, RuntimeRequest{includeCtcLogProbabilities, signal});
    const auto end = recognizer::Clock::now();
    stream->reset();
    if (!result) return unexpected(result.error());
    return recognizer::transcriptOf(std::move(result).value(), duration, recognizer::secondsBetween(start, end));
  });
}

// Samples are taken by value and moved into the closure, which keeps them alive until the queue
// gets to them.
SpeechRecognizer::Outcome<Transcript> SpeechRecognizer::transcribe(std::vector<float> samples,
                                                                   bool includeCtcLogProbabilities,
                                                                   std::stop_token cancellation) {
  if (includeCtcLogProbabilities && !capabilities_.contains(AsrCapabilities(AsrCapabilities::ctc))) {
    return recognizer::answered<Transcript>(recognizer::unsupported("CTC probabilities"));
  }
  return runOnQueue<Transcript>(std::move(cancellation), [runtime = runtime_, samples = std::move(samples),
                                                          includeCtcLogProbabilities](
                                                             std::stop_token signal) -> Expected<Transcript, AsrFailure> {
    // The samples must be 16 kHz mono, or the duration comes out wrong: 48,000 samples give 3.0
    // seconds.
    const double duration = static_cast<double>(samples.size()) / 16000.0;
    const auto start = recognizer::Clock::now();
    auto result = runtime->transcribe(samples, RuntimeRequest{includeCtcLogProbabilities, signal});
    const auto end = recognizer::Clock::now();
    if (!result) return unexpected(result.error());
    return recognizer::transcriptOf(std::move(result).value(), duration, recognizer::secondsBetween(start, end));
  });
}

// Transcribes with CTC probabilities on and searches those for the keywords. It needs both the
// capability flag and a spotter object, and transcribe asks for ctc as well.
SpeechRecognizer::Outcome<std::vector<KeywordHit>> SpeechRecognizer::spot(const QStringList& keywords,
                                                                          const QString& file, float threshold,
                                                                          std::stop_token cancellation) {
  using Hits = Expected<std::vector<KeywordHit>, AsrFailure>;
  if (!capabilities_.contains(AsrCapabilities(AsrCapabilities::keywordSpotting)) || !keywordSpotterIfAvailable_) {
    return recognizer::answered<std::vector<KeywordHit>>(recognizer::unsupported("keyword spotting"));
  }
  // Copied, so that the continuation doesn't reach back into a recogniser that may be gone by
  // then.
  const KeywordSpotter spotter = *keywordSpotterIfAvailable_;
  // No context or pool is given to then(), so detection normally runs on the thread that finishes
  // the transcription, which is the queue's. The cancellation covers the transcription; detect
  // receives no token.
  return transcribe(file, true, std::move(cancellation))
      .then([spotter, keywords, threshold](const Expected<Transcript, AsrFailure>& transcript) -> Hits {
        if (!transcript) return unexpected(transcript.error());
        if (!transcript->ctcLogProbabilities) {
          return unexpected(AsrFailure(TidewrightAudioError::invalidModelConfiguration(
              QStringLiteral("The keyword runtime did not return requested CTC probabilities"))));
        }
        return spotter.detect(keywords, *transcript->ctcLogProbabilities, threshold);
      });
}

// Answers with the seconds the warm-up took. The runtime's warmUp takes no token, so a
// cancellation during it is answered only once it returns.
SpeechRecognizer::Outcome<double> SpeechRecognizer::prepare(std::stop_token cancellation) {
  return runOnQueue<double>(std::move(cancellation),
                            [runtime = runtime_](std::stop_token) -> Expected<double, AsrFailure> {
                              const auto start = recognizer::Clock::now();
                              auto warmed = runtime->warmUp();
                              const auto end = recognizer::Clock::now();
                              if (!warmed) return unexpected(warmed.error());
                              return recognizer::secondsBetween(start, end);
                            });
}

// beamSize and nbest go to the runtime unchanged, and the request never asks for CTC
// probabilities.
SpeechRecognizer::Outcome<std::vector<TranscriptAlternative>> SpeechRecognizer::alternatives(
    std::vector<float> samples, int beamSize, int nbest, std::stop_token cancellation) {
  using Alternatives = Expected<std::vector<TranscriptAlternative>, AsrFailure>;
  if (!capabilities_.contains(AsrCapabilities(AsrCapabilities::rankedAlternatives))) {
    return recognizer::answered<std::vector<TranscriptAlternative>>(recognizer::unsupported("ranked alternatives"));
  }
  return runOnQueue<std::vector<TranscriptAlternative>>(
      std::move(cancellation),
      [runtime = runtime_, samples = std::move(samples), beamSize, nbest](std::stop_token signal) -> Alternatives {
        return runtime->alternatives(samples, beamSize, nbest, RuntimeRequest{false, signal});
      });
}

}  // namespace pellumar::TidewrightAudio
