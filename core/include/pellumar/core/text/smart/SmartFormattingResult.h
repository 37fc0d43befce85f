#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/text/smart/SmartFormattingFallback.h"

namespace pellumar {

// What smart formatting gives back: always a usable text, whether it is the model's, and why not.
struct SmartFormattingResult {
  QString text;
  bool modelUsed = false;  // `text` is the model's accepted candidate
  // Absent when the model's answer was used or the transcript was empty.
  std::optional<SmartFormattingFallback> fallback;

  friend bool operator==(const SmartFormattingResult&, const SmartFormattingResult&) = default;
};

}  // namespace pellumar
