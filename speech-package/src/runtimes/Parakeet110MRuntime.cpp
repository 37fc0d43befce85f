/*
 * Adapts the 110M model to the runtime interface the recogniser uses. make loads the model, takes
 * its vocabulary and builds the keyword spotter from it, all before the runtime is handed out.
 * Both transcribe overloads run the model and pass its outcome to finish, which settles
 * cancellation, failure and conversion in one place.
 */
#include "pellumar/tidewright/runtimes/Parakeet110MRuntime.h"

#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"
#include "pellumar/tidewright/runtimes/RuntimeTokens.h"

namespace pellumar::TidewrightAudio {

namespace adapter110m {

Unexpected<AsrFailure> cancelled() { return unexpected(AsrFailure(CancellationError{})); }

}  // namespace adapter110m

// The compute units are ignored by this adapter. A runtime is returned only when the model and the
// spotter were both built.
Expected<std::shared_ptr<Parakeet110MRuntime>, RuntimeBuildFailure> Parakeet110MRuntime::make(
    const QString& directory, const RuntimeSelection& selection, ComputeUnits, const QString& cache) {
  // The layout is needed twice, for the spotter here and for the probabilities in finish, so its
  // absence is refused before the model is loaded.
  if (!selection.ctcConfiguration) {
    return unexpected(RuntimeBuildFailure(
        TidewrightAudioError::invalidModelConfiguration(QStringLiteral("The 110M adapter requires a CTC layout"))));
  }
  std::shared_ptr<Parakeet110MRuntime> runtime(new Parakeet110MRuntime());
  runtime->mode_ = selection.mode;
  runtime->capabilities_ = selection.capabilities;
  runtime->ctcConfiguration_ = *selection.ctcConfiguration;

  parakeetruntime::ParakeetTdtCtc110M::Options options;
  options.directory = directory;
  // The mode decides whether the model runs its CTC part alone. Apart from the two directories,
  // the remaining options are fixed here and don't depend on the selection.
  options.ctcOnly = selection.mode == DecodingMode::ctc;
  options.cacheDirectory = cache;
  options.carryTdtStateAcrossWindows = false;
  options.adaptiveLongAudio = std::nullopt;
  options.preferredShortWindowSeconds = 4.0;
  options.maximumLoadedWindows = 4;
  options.ctcLongWindowSeconds = std::nullopt;
  options.ctcLongOverlapSeconds = std::nullopt;
  options.ctcFitLastWindow = true;
  options.ctcPipeline = true;
  options.ctcConsistentJoin = true;
  auto model = parakeetruntime::ParakeetTdtCtc110M::create(options);
  if (!model) return unexpected(RuntimeBuildFailure(model.error()));
  runtime->model_ = std::move(model).value();
  // The model read the folder's vocab.json already, checked and in id order.
  runtime->pieces_ = runtime->model_->pieces();

  // A piece's position is its token id, so this order must be kept for the spotter's ids to match
  // the model's.
  const QStringList vocabulary(runtime->pieces_.begin(), runtime->pieces_.end());
  auto spotter = KeywordSpotter::make(vocabulary, runtime->ctcConfiguration_);
  if (!spotter) return unexpected(RuntimeBuildFailure(spotter.error()));
  runtime->keywordSpotter_ = std::move(spotter).value();
  return runtime;
}

Parakeet110MRuntime::~Parakeet110MRuntime() = default;

// Tests the token before the model starts and also hands it to the model, which can then stop
// partway.
Expected<RuntimeResult, AsrFailure> Parakeet110MRuntime::transcribe(const QString& file, const RuntimeRequest& request) {
  if (request.cancellation.stop_requested()) return adapter110m::cancelled();
  auto result = model_->transcribeFile(file, request.includeCtcLogProbabilities, request.cancellation);
  return finish(std::move(result), request);
}

Expected<RuntimeResult, AsrFailure> Parakeet110MRuntime::transcribe(const std::vector<float>& samples,
                                                                    const RuntimeRequest& request) {
  if (request.cancellation.stop_requested()) return adapter110m::cancelled();
  auto result = model_->transcribe(samples, request.includeCtcLogProbabilities, request.cancellation);
  return finish(std::move(result), request);
}

// Cancellation is tested before the outcome is looked at, so it wins over both a result and an
// error.
Expected<RuntimeResult, AsrFailure> Parakeet110MRuntime::finish(
    Expected<parakeetruntime::ParakeetResult, parakeetruntime::ParakeetFailure> result,
    const RuntimeRequest& request) const {
  // A result computed while the caller cancelled is dropped, and so is the failure of an
  // aborted call.
  if (request.cancellation.stop_requested()) return adapter110m::cancelled();
  if (!result) return unexpected(passedOn(result.error()));
  RuntimeResult converted;
  converted.text = result->text;
  converted.ctcText = result->ctcText;
  // Must come before the probabilities are moved out below, since it is given the whole result.
  // The words list stays empty in this adapter.
  converted.tokens = RuntimeTokens::from110M(*result, pieces_);
  if (result->ctcLogProbabilities) {
    auto probabilities =
        CtcLogProbabilities::make(std::move(result->ctcLogProbabilities).value().values(), ctcConfiguration_);
    // Probabilities that don't fit the configured layout fail the whole call, even though the text
    // was decoded.
    if (!probabilities) return unexpected(AsrFailure(probabilities.error()));
    converted.ctcLogProbabilities = std::move(probabilities).value();
  }
  return converted;
}

// Transcribes 16,000 zero samples, one second at 16 kHz, through the ordinary path. The empty stop
// token means it can't be cancelled.
Status<AsrFailure> Parakeet110MRuntime::warmUp() {
  const std::vector<float> silence(16000, 0.0f);
  auto result = transcribe(silence, RuntimeRequest{false, std::stop_token()});
  if (!result) return unexpected(result.error());
  return Done{};
}

// Always refuses; the interface requires the method.
Expected<std::vector<TranscriptAlternative>, AsrFailure> Parakeet110MRuntime::alternatives(const std::vector<float>&,
                                                                                           int, int,
                                                                                           const RuntimeRequest&) {
  return unexpected(AsrFailure(TidewrightAudioError::withMessage(TidewrightAudioError::Case::unsupportedOperation,
                                                                 QStringLiteral("ranked alternatives"))));
}

}  // namespace pellumar::TidewrightAudio
