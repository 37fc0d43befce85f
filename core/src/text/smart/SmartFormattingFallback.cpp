/*
 * Turns the reason for a formatting fallback into a short fixed string, with the availability in
 * parentheses when the model was unavailable.
 */
#include "pellumar/core/text/smart/SmartFormattingFallback.h"

namespace pellumar::SmartFormattingFallbacks {

namespace fallbacknames {

// The last enumerator leaves the switch for the final return, so a value outside the enumeration
// also yields a string. With no default label, compilers can warn about an enumerator that is not
// handled.
QString availabilityName(LocalIntelligenceAvailability availability) {
  switch (availability) {
    case LocalIntelligenceAvailability::available:
      return QStringLiteral("available");
    case LocalIntelligenceAvailability::unsupportedOS:
      return QStringLiteral("unsupportedOS");
    case LocalIntelligenceAvailability::deviceNotEligible:
      return QStringLiteral("deviceNotEligible");
    case LocalIntelligenceAvailability::systemModelNotEnabled:
      return QStringLiteral("systemModelNotEnabled");
    case LocalIntelligenceAvailability::modelNotReady:
      break;
  }
  return QStringLiteral("modelNotReady");
}

}  // namespace fallbacknames

QString toString(const SmartFormattingFallback& fallback) {
  switch (fallback.kind) {
    case SmartFormattingFallback::Kind::modelUnavailable:
      // Gives, for example, "modelUnavailable(unsupportedOS)". The availability is read for this
      // kind alone.
      return QStringLiteral("modelUnavailable(%1)").arg(fallbacknames::availabilityName(fallback.availability));
    case SmartFormattingFallback::Kind::generationFailed:
      return QStringLiteral("generationFailed");
    case SmartFormattingFallback::Kind::unsafeOutput:
      break;
  }
  return QStringLiteral("unsafeOutput");
}

}  // namespace pellumar::SmartFormattingFallbacks
