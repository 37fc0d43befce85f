#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "pellumar/core/engine/RecognitionAlternative.h"

// Picks the reading to use from an n-best list: the best-scored one, unless a reading scored
// slightly lower contains one of the user's vocabulary terms that the best one lacks and keeps
// the same numbers and negations; and tells whether the choice is close enough to need review.
namespace pellumar::RecognitionAlternativeSelector {

struct Selection {
  std::optional<int> index;  // position in the list given; absent when none can be chosen
  bool requiresReview;       // uncertain: show for review before insertion

  friend bool operator==(const Selection&, const Selection&) = default;
};

// Normalized-score margins.
inline constexpr double vocabularyWindow = 0.04;
inline constexpr double reviewWindow = 0.05;
// Later vocabulary terms are never matched, which bounds the cost of a selection.
inline constexpr int maximumVocabularyTerms = 100;

// Whether a candidate text holds exactly the protected terms of the original (numbers, number
// words, negations, negative quantities), each the same number of times: the semantic guard's
// test, handed in so that this choice stays independent of the clean-up rules.
using ProtectedTermsCheck = std::function<bool(const QString& original, const QString& candidate)>;

Selection select(const std::vector<RecognitionAlternative>& alternatives, const QStringList& vocabulary,
                 const ProtectedTermsCheck& preservesProtectedTerms);

// The words of a text as the selector compares them: lower-cased, split at every character that
// is neither a letter nor a number (apostrophes and hyphens too), empty pieces dropped.
QStringList words(const QString& text);

}  // namespace pellumar::RecognitionAlternativeSelector
