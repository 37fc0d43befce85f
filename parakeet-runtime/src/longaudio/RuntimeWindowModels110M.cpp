/*
 * Connects the window loop to one runtime. The encoder steps go straight to the runtime's encoder,
 * while TDT decoding joins its decoder with rules copied from the config and a carry kept between
 * windows. beginCall has to come before the first window of a call, as it resets that carry. The
 * runtime is held by reference and must outlive this object.
 */
#include "longaudio/RuntimeWindowModels110M.h"

#include "pellumar/parakeetruntime/decoding/TdtDecoderJoint.h"

namespace pellumar::parakeetruntime::longaudio110m {

RuntimeWindowModels::RuntimeWindowModels(ParakeetTdtCtc110M& runtime) : runtime_(runtime) {
  const auto& config = runtime.config();
  rules_.blank = static_cast<int>(config.blankId);
  rules_.durations.assign(config.tdtDurations.begin(), config.tdtDurations.end());
  rules_.maxSymbolsPerFrame = static_cast<int>(config.tdtMaxSymbolsPerFrame);
}

LoopSettings RuntimeWindowModels::settingsOf(const ParakeetTdtCtc110M& runtime) {
  LoopSettings settings;
  settings.plan = runtime.planSettings();
  // Follows from whether the runtime has a decoder; without one the loop takes its CTC-only paths.
  settings.tdtDecoding = runtime.decoder_ != nullptr;
  settings.carryTdtStateAcrossWindows = runtime.carryTdtStateAcrossWindows();
  settings.ctcPipeline = runtime.ctcPipeline();
  settings.ctcConsistentJoin = runtime.ctcConsistentJoin();
  settings.ctcFitLastWindow = runtime.ctcFitLastWindow();
  settings.blankId = runtime.config().blankId;
  settings.frameSeconds = runtime.config().encoderFrameSeconds;
  return settings;
}

void RuntimeWindowModels::beginCall(bool usesCarriedTdtState) {
  runtime_.usesCarriedTdtState_ = usesCarriedTdtState;
  // The empty second member drops the state left by an earlier call, which would otherwise leak
  // into this one.
  carry_ = {usesCarriedTdtState, std::nullopt};
}

Expected<Parakeet110MEncoder::Prepared, ParakeetFailure> RuntimeWindowModels::prepare(std::span<const float> samples,
                                                                                     const WindowOptions& options) {
  return runtime_.encoder_->prepare(samples, options.firstFrame, options.reuseLargestWindow, options.forcedWindowSamples,
                                    options.protecting);
}

Expected<Parakeet110MEncoder::Encoded, ParakeetFailure> RuntimeWindowModels::runEncoder(const Parakeet110MEncoder::Prepared& prepared) {
  return runtime_.encoder_->runEncoder(prepared);
}

Parakeet110MEncoder::Window RuntimeWindowModels::finish(const Parakeet110MEncoder::Encoded& encoded, bool retainCtcProbabilities) {
  return runtime_.encoder_->finish(encoded, retainCtcProbabilities);
}

Expected<TdtGreedyDecoding::Tokens, ParakeetFailure> RuntimeWindowModels::decodeTdt(const Parakeet110MEncoder::Window& window,
                                                                                   int64_t keepFrom, int64_t keepTo) {
  // Both are dereferenced below, and either may be absent.
  if (!runtime_.decoder_ || !window.projection) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("TDT decoding requires encoder_proj"))));
  }
  TdtDecoderJoint joint(*runtime_.decoder_, *window.projection);
  // The kept range counts from the window's own first frame, while firstFrame places the window in
  // the recording.
  const TdtGreedyDecoding::Window range{static_cast<int>(window.frames), window.firstFrame, static_cast<int>(keepFrom),
                                        static_cast<int>(keepTo)};
  // The carry links one window to the next, so windows must be decoded in order and one at a time.
  return TdtGreedyDecoding::decode(joint, rules_, range, carry_);
}

}  // namespace pellumar::parakeetruntime::longaudio110m
