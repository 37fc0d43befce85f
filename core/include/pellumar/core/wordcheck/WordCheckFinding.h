#pragma once

#include <QString>

#include "pellumar/core/wordcheck/WordRange.h"

namespace pellumar {

// Heard words the audio supports a Dictionary term for better than their own spelling.
struct WordCheckFinding {
  WordRange words;
  QString term;  // exactly as the caller passed it

  friend bool operator==(const WordCheckFinding&, const WordCheckFinding&) = default;
};

}  // namespace pellumar
