/*
 * Turns the failures of a polish run into a readable text or into the general local model error,
 * chosen by which alternative the variant holds.
 */
#include "pellumar/runtime/textmodel/VornPolishError.h"

namespace pellumar::VornPolishErrors {

QString description(const VornPolishError& error) {
  struct Describe {
    QString operator()(const ModelArtifactVerifier::Failure& failure) const {
      return ModelArtifactVerifier::description(failure);
    }
    QString operator()(const VornPolishLoadFailure& failure) const { return failure.reason; }
    QString operator()(const LocalIntelligenceError& failure) const { return failure.description(); }
    QString operator()(const CancellationError& failure) const { return failure.description(); }
  };
  return std::visit(Describe{}, error);
}

LocalIntelligenceError asLocalIntelligenceError(const VornPolishError& error) {
  if (const auto* model = std::get_if<LocalIntelligenceError>(&error)) return *model;
  // The general error has no cancelled case used here, so a cancelled run becomes a timeout. A
  // failed verification or load falls through to modelNotReady, and its reason text is dropped.
  if (std::holds_alternative<CancellationError>(error)) return LocalIntelligenceError::timedOut();
  return LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady);
}

}  // namespace pellumar::VornPolishErrors
