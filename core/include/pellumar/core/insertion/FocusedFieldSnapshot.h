#pragma once

#include <QString>

#include "pellumar/core/insertion/FocusedFieldTraits.h"

namespace pellumar {

// The focused field as it was when a dictation began. The empty snapshot stands for "nothing
// known": no accessibility, no focused field, or a password field, of which nothing is kept.
struct FocusedFieldSnapshot {
  // The most UTF-16 code units of text before the caret that a snapshot keeps.
  static constexpr qsizetype contextLimit = 1500;

  FocusedFieldTraits traits;
  QString selectedText;
  QString windowTitle;

  static const FocusedFieldSnapshot& empty();

  friend bool operator==(const FocusedFieldSnapshot&, const FocusedFieldSnapshot&) = default;
};

}  // namespace pellumar
