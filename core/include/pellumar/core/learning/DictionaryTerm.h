#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include "pellumar/core/learning/CorrectionLanguageScope.h"

namespace pellumar {

// A Dictionary word: a name, product or term written the user's way, for one scope or all. The
// history store keeps its text trimmed, on one line, 1 to 120 characters, never a number or a
// time, and unique per scope ignoring case.
struct DictionaryTerm {
  QUuid id;
  QString text;
  CorrectionLanguageScope languageScope = CorrectionLanguageScope::all;
  qint64 usageCount = 0;
  QDateTime createdAt;

  // Whether the text is a number or a time of day ("10:30 pm", "3.5%", "+1 555-0100", "1/2", digits
  // of any script): only digits, spaces and : . , / % + - once a final am or pm is removed. A word
  // that merely holds a digit ("2nd", "COVID-19", "Room 101") is none.
  static bool isNumberOrTime(const QString& text);

  // Whether the word takes part in recognition and repair: numbers and times do not.
  bool isVocabulary() const { return !isNumberOrTime(text); }

  friend bool operator==(const DictionaryTerm&, const DictionaryTerm&) = default;
};

}  // namespace pellumar
