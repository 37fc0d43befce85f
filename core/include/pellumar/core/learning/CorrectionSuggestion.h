#pragma once

#include <QString>
#include <QUuid>

#include "pellumar/core/learning/CorrectionLanguageScope.h"

namespace pellumar {

// A proposed spelling for one word of a text: the word as written there and the replacement of
// the rule it comes close to.
struct CorrectionSuggestion {
  QUuid ruleID;
  QString source;
  QString replacement;
  CorrectionLanguageScope languageScope = CorrectionLanguageScope::all;

  // "<RULE-ID>|<source lower-cased>": one suggestion per rule and word, whatever the word's case.
  QString id() const;

  friend bool operator==(const CorrectionSuggestion&, const CorrectionSuggestion&) = default;
};

}  // namespace pellumar
