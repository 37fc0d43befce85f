#include "pellumar/tidewright/runtimes/ParakeetV3Runtime.h"

#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/tidewright/runtimes/RuntimeTokens.h"

namespace pellumar::TidewrightAudio {

namespace adapterv3 {

Unexpected<AsrFailure> failed(const parakeetruntime::ParakeetFailure& failure, const RuntimeRequest& request) {
  // The model aborts between its own steps once the caller cancelled; that is the caller's
  // cancellation, not a failure of the model.
  if (request.cancellation.stop_requested()) return unexpected(AsrFailure(CancellationError{}));
  return unexpected(AsrFailure(PassedOnFailure{parakeetruntime::describe(failure)}));
}

}  // namespace adapterv3

ParakeetV3Runtime::ParakeetV3Runtime(std::unique_ptr<parakeetruntime::ParakeetTdtV3> model,
                                     AsrCapabilities capabilities)
    : capabilities_(capabilities), model_(std::move(model)) {}

ParakeetV3Runtime::~ParakeetV3Runtime() = default;

namespace adapterv3 {
const parakeetruntime::ParakeetFailure notYet =
    parakeetruntime::ParakeetError::badConfig(QStringLiteral("The v3 runtime cannot transcribe yet"));
}

RuntimeResult ParakeetV3Runtime::convert(const parakeetruntime::ParakeetTdtV3Result& result) const {
  RuntimeResult converted;
  converted.text = result.text;
  converted.tokens = RuntimeTokens::fromV3(result, [this](int id) { return id >= 0 && static_cast<size_t>(id) < model_->pieces().size() ? model_->pieces()[static_cast<size_t>(id)] : QString(); });
  return converted;
}

Expected<RuntimeResult, AsrFailure> ParakeetV3Runtime::transcribe(const QString& file, const RuntimeRequest& request) {
  (void)file;
  return adapterv3::failed(adapterv3::notYet, request);
}

Expected<RuntimeResult, AsrFailure> ParakeetV3Runtime::transcribe(const std::vector<float>& samples,
                                                                  const RuntimeRequest& request) {
  (void)samples;
  return adapterv3::failed(adapterv3::notYet, request);
}

Status<AsrFailure> ParakeetV3Runtime::warmUp() {
  return unexpected(AsrFailure(PassedOnFailure{parakeetruntime::describe(adapterv3::notYet)}));
}

Expected<std::vector<TranscriptAlternative>, AsrFailure> ParakeetV3Runtime::alternatives(
    const std::vector<float>& samples, int beamSize, int nbest, const RuntimeRequest& request) {
  (void)samples;
  (void)beamSize;
  (void)nbest;
  return adapterv3::failed(adapterv3::notYet, request);
}

}  // namespace pellumar::TidewrightAudio
