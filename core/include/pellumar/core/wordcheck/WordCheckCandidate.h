#pragma once

#include <QString>

#include "pellumar/core/wordcheck/WordRange.h"

namespace pellumar::WordCheck {

// A place where the written form of some heard words resembles a Dictionary term.
struct Candidate {
  WordRange words;   // the heard words the term would replace
  QString term;      // exactly as the caller passed it
  float similarity;  // 0 to 1, of the normalised heard span to the normalised term

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

}  // namespace pellumar::WordCheck
