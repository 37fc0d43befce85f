/*
 * Serves general text generation requests through the shared polish runtime. It looks up the
 * installed folder on each call, passes the request on and turns the runtime's errors and unusable
 * answers into LocalIntelligenceError.
 */
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"

namespace pellumar {

VornPolishTextModelRunner::VornPolishTextModelRunner(VornPolishTextModelRunnerSettings settings,
                                                     std::shared_ptr<VornPolishRuntime> runtime)
    : settings_(std::move(settings)), runtime_(std::move(runtime)) {}

LocalIntelligenceAvailability VornPolishTextModelRunner::availability() const {
  return settings_.installedFolder() ? LocalIntelligenceAvailability::available
                                     : LocalIntelligenceAvailability::modelNotReady;
}

Expected<QString, LocalIntelligenceError> VornPolishTextModelRunner::generate(const TextGenerationRequest& request,
                                                                              std::stop_token stop) const {
  // Looked up once and kept, so the check and the request name the same folder even if the
  // installation changes in between.
  const std::optional<QString> folder = settings_.installedFolder();
  if (!folder) return unexpected(LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  auto answer = runtime_->respondDetailed({request.prompt, *folder, request.maximumResponseTokens, request.instructions,
                                           request.grammar},
                                          std::move(stop));
  if (!answer) return unexpected(VornPolishErrors::asLocalIntelligenceError(answer.error()));
  // Every role puts its answer in place of the user's text: the start of one would cut it short.
  if (answer->reachedTokenLimit) return unexpected(LocalIntelligenceError::cutOff());
  // Can happen although the model wrote something: a closed reasoning block with nothing around it
  // is stripped to an empty text.
  if (answer->text.isEmpty()) return unexpected(LocalIntelligenceError::emptyResponse());
  return std::move(answer->text);
}

void VornPolishTextModelRunner::prewarm() const {
  // Does nothing without an installed folder. Load failures are only logged by the runtime, so a
  // caller learns of them from generate.
  if (const std::optional<QString> folder = settings_.installedFolder()) {
    runtime_->prewarm(*folder, settings_.prewarmInstructions);
  }
}

}  // namespace pellumar
