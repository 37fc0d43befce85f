#pragma once

#include <QString>

namespace pellumar {

// Whether the on-device language model can be used, and why not.
enum class LocalIntelligenceAvailability {
  available,
  unsupportedOS,
  deviceNotEligible,
  systemModelNotEnabled,
  modelNotReady,
};

// The failures of a text model, as every caller of one sees them: the model could not be asked,
// the caller's time limit passed first, the answer held no text, or an answer that had to be a
// record (a role answering through a grammar) could not be read as one. The last is the model's
// own failure of the kind its platform reports as a decoding failure: the model did answer, so
// "no text" would be untrue, and the answer is unusable, so it is no answer either. An answer that
// reached its token limit before the model ended it is cut off: its start only, which no caller
// may put in place of the user's text.
struct LocalIntelligenceError {
  enum class Kind { unavailable, timedOut, emptyResponse, unreadableResponse, cutOff, promptTooLong };

  Kind kind = Kind::timedOut;
  // Meaningful only for `unavailable`.
  LocalIntelligenceAvailability availability = LocalIntelligenceAvailability::available;

  static LocalIntelligenceError unavailable(LocalIntelligenceAvailability why) { return {Kind::unavailable, why}; }
  static LocalIntelligenceError timedOut() { return {Kind::timedOut, LocalIntelligenceAvailability::available}; }
  static LocalIntelligenceError emptyResponse() { return {Kind::emptyResponse, LocalIntelligenceAvailability::available}; }
  static LocalIntelligenceError unreadableResponse() {
    return {Kind::unreadableResponse, LocalIntelligenceAvailability::available};
  }
  static LocalIntelligenceError cutOff() { return {Kind::cutOff, LocalIntelligenceAvailability::available}; }
  // The prompt and its answer would not fit the model's context: refused before any work.
  static LocalIntelligenceError promptTooLong() {
    return {Kind::promptTooLong, LocalIntelligenceAvailability::available};
  }

  // The user-facing text; every `unavailable` value reads the same, whatever its availability.
  QString description() const;

  // Equal when the kinds are equal and, for `unavailable`, the availabilities too.
  friend bool operator==(const LocalIntelligenceError& a, const LocalIntelligenceError& b) {
    if (a.kind != b.kind) return false;
    return a.kind != Kind::unavailable || a.availability == b.availability;
  }
};

}  // namespace pellumar
