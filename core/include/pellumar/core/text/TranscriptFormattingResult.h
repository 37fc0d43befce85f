#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/smart/SmartFormattingFallback.h"

namespace pellumar {

// What the one-call formatter made of a text.
struct TranscriptFormattingResult {
  QString text;
  TranscriptFormattingMode mode = TranscriptFormattingMode::off;  // the mode asked for
  bool changed = false;                                           // `text` differs from the input
  bool localModelUsed = false;                                    // the text model's output is used (smart only)
  // Why the text model's output was not used (smart only); absent otherwise.
  std::optional<SmartFormattingFallback> smartFallback;

  friend bool operator==(const TranscriptFormattingResult&, const TranscriptFormattingResult&) = default;
};

}  // namespace pellumar
