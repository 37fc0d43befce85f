/*
 * Adapts the v3 TDT model to the runtime interface the recogniser uses. Each call goes straight to
 * the model, and the outcome is either converted into the package's types or passed to failed,
 * which separates a caller's cancellation from a real failure. Unlike the 110M adapter, it fills
 * in words and never sets CTC text or probabilities.
 */
#include "pellumar/tidewright/runtimes/ParakeetV3Runtime.h"

#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/tidewright/runtimes/RuntimeTokens.h"

namespace pellumar::TidewrightAudio {

namespace adapterv3 {

Unexpected<AsrFailure> failed(const parakeetruntime::ParakeetFailure& failure, const RuntimeRequest& request) {
  // The model aborts between its own steps once the caller cancelled; that is the caller's
  // cancellation, not a failure of the model.
  if (request.cancellation.stop_requested()) return unexpected(AsrFailure(CancellationError{}));
  return unexpected(passedOn(failure));
}

}  // namespace adapterv3

ParakeetV3Runtime::ParakeetV3Runtime(std::unique_ptr<parakeetruntime::ParakeetTdtV3> model,
                                     AsrCapabilities capabilities)
    : capabilities_(capabilities), model_(std::move(model)) {}

ParakeetV3Runtime::~ParakeetV3Runtime() = default;

// Token ids become text through the model's own piece table, and the words are derived from the
// same result.
RuntimeResult ParakeetV3Runtime::convert(const parakeetruntime::ParakeetTdtV3Result& result) const {
  RuntimeResult converted;
  converted.text = result.text;
  converted.tokens = RuntimeTokens::fromV3(result, [this](int id) { return model_->piece(id); });
  for (const parakeetruntime::ParakeetWord& word : model_->words(result)) {
    converted.words.push_back(TimedWord{word.text, word.start, word.end, word.confidence});
  }
  return converted;
}

// A result that was completed despite a cancellation is returned as it is;
// SpeechRecognizer::runOnQueue tests the token afterwards and drops it.
Expected<RuntimeResult, AsrFailure> ParakeetV3Runtime::transcribe(const QString& file, const RuntimeRequest& request) {
  auto result = model_->transcribe(file, request.cancellation);
  if (!result) return adapterv3::failed(result.error(), request);
  return convert(*result);
}

Expected<RuntimeResult, AsrFailure> ParakeetV3Runtime::transcribe(const std::vector<float>& samples,
                                                                  const RuntimeRequest& request) {
  // The span only refers to the samples, which the caller keeps alive for the length of this call.
  auto result = model_->transcribe(std::span<const float>(samples), request.cancellation);
  if (!result) return adapterv3::failed(result.error(), request);
  return convert(*result);
}

// Goes to the model directly and not through the recogniser's queue, on which the observer is
// called during decoding.
void ParakeetV3Runtime::setTensorDiagnostics(TensorDiagnostics diagnostics) {
  model_->setDiagnostics(std::move(diagnostics));
}

// There is no request here and so no cancellation to tell apart, which is why the failure skips
// failed().
Status<AsrFailure> ParakeetV3Runtime::warmUp() {
  auto warmed = model_->warmUp();
  if (!warmed) return unexpected(passedOn(warmed.error()));
  return Done{};
}

// Hypotheses keep the order the model gave them, each with its raw and normalised score.
Expected<std::vector<TranscriptAlternative>, AsrFailure> ParakeetV3Runtime::alternatives(
    const std::vector<float>& samples, int beamSize, int nbest, const RuntimeRequest& request) {
  auto hypotheses = model_->alternatives(samples, beamSize, nbest, true, request.cancellation);
  if (!hypotheses) return adapterv3::failed(hypotheses.error(), request);
  std::vector<TranscriptAlternative> alternatives;
  alternatives.reserve(hypotheses->size());
  for (const auto& hypothesis : *hypotheses) {
    alternatives.push_back(TranscriptAlternative{hypothesis.text, hypothesis.score, hypothesis.normalizedScore});
  }
  return alternatives;
}

}  // namespace pellumar::TidewrightAudio
