#pragma once

#include <QList>
#include <QString>

#include "pellumar/core/learning/CorrectionApplication.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/CorrectionSuggestion.h"

namespace pellumar {

// Applies the user's replacement rules to a transcript and proposes spellings for words close to
// a rule. Pure functions of their arguments, safe from any thread at once; the only shared state
// is the regular-expression cache. The rules' order is the caller's tie-break: counts, dates and
// origins are never read.
namespace TranscriptCorrectionEngine {

// Every in-scope rule replaces its source wherever it stands as a whole word or phrase, letter case
// ignored, the longest source winning where several start at one place; a rule of exactly the
// active scope beats an `all` rule with the same source. Replacements are written as they are and
// never searched again. With `allowsFuzzyMatches`, a single-word rule then also repairs a word of
// plain Latin letters that is one edit from both its source and its replacement, when no other
// rule is as close. The usages are ordered by the rule id's upper-case text.
CorrectionApplication apply(const QString& text, const QList<CorrectionRule>& rules,
                            CorrectionLanguageScope activeScope, bool allowsFuzzyMatches);

// Up to eight words of the text (the first occurrence of each, as written) that come near exactly
// one single-word rule of the active scope, each with that rule's replacement.
QList<CorrectionSuggestion> suggestions(const QString& text, const QList<CorrectionRule>& rules,
                                        CorrectionLanguageScope activeScope);

}  // namespace TranscriptCorrectionEngine

}  // namespace pellumar
