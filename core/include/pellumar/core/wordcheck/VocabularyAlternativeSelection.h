#pragma once

#include <QString>
#include <QStringList>
#include <span>

#include "pellumar/core/engine/TranscriptAlternative.h"
#include "pellumar/core/engine/TranscriptWord.h"

// Whether an n-best reading spells one of the user's vocabulary terms where the recogniser was
// unsure: a short stretch of low-confidence words, swapped only for a term, and only when the
// numbers and negations stay the same. Pure; any thread may call it.
namespace pellumar::VocabularyAlternativeSelection {

// A heard word is uncertain when 0 ≤ confidence < this.
inline constexpr double uncertainConfidence = 0.6;
// An alternative is eligible at most this far below the top alternative's normalised score.
inline constexpr double maximumScoreGap = 0.03;
// The most heard words one swap may replace, and the most words it may put in their place.
inline constexpr qsizetype maximumSpanKeys = 3;

// The raw transcript unchanged, or the full text of the alternative to use instead.
QString select(const QString& rawTranscript, std::span<const TranscriptWord> words,
               std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary);

// The comparison form of a text: its whitespace-separated parts, trimmed of punctuation and
// symbols at both ends (a part of nothing else stays as it was) and lower-cased.
QStringList keys(const QString& text);

}  // namespace pellumar::VocabularyAlternativeSelection
