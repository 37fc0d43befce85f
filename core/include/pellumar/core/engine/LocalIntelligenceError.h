#pragma once

#include <QString>

namespace pellumar {

// Whether the on-device language model can be used, and why not.
enum class LocalIntelligenceAvailability {
  available,
  unsupportedOS,
  deviceNotEligible,
  appleIntelligenceNotEnabled,
  modelNotReady,
};

// The failures of the on-device language model. Only what the deadline helper needs lives here;
// the model-assisted editing passes report through it too.
struct LocalIntelligenceError {
  enum class Kind { unavailable, timedOut, emptyResponse };

  Kind kind = Kind::timedOut;
  // Meaningful only for `unavailable`.
  LocalIntelligenceAvailability availability = LocalIntelligenceAvailability::available;

  static LocalIntelligenceError unavailable(LocalIntelligenceAvailability why) { return {Kind::unavailable, why}; }
  static LocalIntelligenceError timedOut() { return {Kind::timedOut, LocalIntelligenceAvailability::available}; }
  static LocalIntelligenceError emptyResponse() { return {Kind::emptyResponse, LocalIntelligenceAvailability::available}; }

  QString description() const;

  // Equal when the kinds are equal and, for `unavailable`, the availabilities too.
  friend bool operator==(const LocalIntelligenceError& a, const LocalIntelligenceError& b) {
    if (a.kind != b.kind) return false;
    return a.kind != Kind::unavailable || a.availability == b.availability;
  }
};

}  // namespace pellumar
