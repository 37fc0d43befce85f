#pragma once

#include <QString>

#include "pellumar/core/engine/LocalIntelligenceError.h"

namespace pellumar {

// Why smart formatting did not use the text model's answer.
struct SmartFormattingFallback {
  enum class Kind {
    modelUnavailable,  // the model's availability was not `available`; it was not asked
    generationFailed,  // the call failed (its time limit included) or the answer held no text
    unsafeOutput,      // the answer failed the dictation-formatting guard
  };

  Kind kind = Kind::generationFailed;
  // Meaningful only for `modelUnavailable`, and then never `available`.
  LocalIntelligenceAvailability availability = LocalIntelligenceAvailability::available;

  static SmartFormattingFallback modelUnavailable(LocalIntelligenceAvailability why) { return {Kind::modelUnavailable, why}; }
  static SmartFormattingFallback generationFailed() { return {Kind::generationFailed, LocalIntelligenceAvailability::available}; }
  static SmartFormattingFallback unsafeOutput() { return {Kind::unsafeOutput, LocalIntelligenceAvailability::available}; }

  // Equal when the kinds are equal and, for `modelUnavailable`, the availabilities too.
  friend bool operator==(const SmartFormattingFallback& a, const SmartFormattingFallback& b) {
    if (a.kind != b.kind) return false;
    return a.kind != Kind::modelUnavailable || a.availability == b.availability;
  }
};

namespace SmartFormattingFallbacks {

// For traces and logs: "generationFailed", "unsafeOutput", "modelUnavailable(modelNotReady)".
QString toString(const SmartFormattingFallback& fallback);

}  // namespace SmartFormattingFallbacks

}  // namespace pellumar
