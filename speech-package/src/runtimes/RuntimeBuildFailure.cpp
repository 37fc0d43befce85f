/*
 * Turns failures of building a runtime into text or into another failure type. One rendering
 * overload prints this package's own error as its case name with the payload in parentheses. The
 * other unwraps the variant, hands an own error to the first, and names the engine's error kinds
 * in the same shape. passedOn keeps cancellation as a type and reduces the rest to the engine's
 * description.
 */
#include "pellumar/tidewright/runtimes/RuntimeBuildFailure.h"

namespace pellumar::TidewrightAudio {

namespace buildfailure {

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// The message goes in unescaped: badConfig with the message no vocabulary becomes badConfig("no
// vocabulary").
QString withPayload(const char* name, const QString& message) {
  return QString::fromUtf8(name) + u'(' + quoted(message) + u')';
}

}  // namespace buildfailure

QString rendering(const TidewrightAudioError& error) {
  using Case = TidewrightAudioError::Case;
  // Each labelled case returns, so the bare message after the switch is reached only for a kind
  // without a label here.
  switch (error.kind) {
    case Case::downloadFailed:
      return QStringLiteral("downloadFailed(file: ") + buildfailure::quoted(error.file) + QStringLiteral(", status: ") +
             QString::number(error.status) + u')';
    case Case::checksumMismatch:
      return QStringLiteral("checksumMismatch(file: ") + buildfailure::quoted(error.file) + u')';
    case Case::unsupportedAudio:
      return buildfailure::withPayload("unsupportedAudio", error.message);
    case Case::modelLoadFailed:
      return buildfailure::withPayload("modelLoadFailed", error.message);
    case Case::unsupportedArchitecture:
      return buildfailure::withPayload("unsupportedArchitecture", error.message);
    case Case::unsupportedOperation:
      return buildfailure::withPayload("unsupportedOperation", error.message);
    case Case::invalidModelConfiguration:
      return buildfailure::withPayload("invalidModelConfiguration", error.message);
    case Case::invalidCtcConfiguration:
      return buildfailure::withPayload("invalidCtcConfiguration", error.message);
  }
  return error.message;
}

QString rendering(const RuntimeBuildFailure& failure) {
  if (const auto* own = std::get_if<TidewrightAudioError>(&failure)) return rendering(*own);
  const auto& passed = std::get<parakeetruntime::ParakeetFailure>(failure);
  // A null pointer here, or a kind without a label below, falls through to describe, so the
  // failure still gets a text.
  if (const parakeetruntime::ParakeetError* error = parakeetruntime::parakeetError(passed)) {
    using Kind = parakeetruntime::ParakeetError::Kind;
    switch (error->kind) {
      case Kind::missingModel:
        return buildfailure::withPayload("missingModel", error->message);
      case Kind::badConfig:
        return buildfailure::withPayload("badConfig", error->message);
      case Kind::invalidAudio:
        return buildfailure::withPayload("invalidAudio", error->message);
    }
  }
  return parakeetruntime::describe(passed);
}

AsrFailure passedOn(const parakeetruntime::ParakeetFailure& failure) {
  // Tested first because describe would flatten a cancellation into text, and the receiver could
  // no longer tell it from a real failure.
  if (std::holds_alternative<pellumar::CancellationError>(failure)) return TidewrightAudio::CancellationError{};
  return PassedOnFailure{parakeetruntime::describe(failure)};
}

}  // namespace pellumar::TidewrightAudio
