#pragma once

#include <QString>
#include <optional>

namespace pellumar::PastedSpellingMatcher {

// The one to three consecutive words of `transcript` (punctuation trimmed, joined by single
// spaces) that the pasted spelling corrects. Nothing when the pasted text is not a short,
// word-like spelling, when no window of words is close enough, or when the spelling already
// stands in the transcript (nothing was misheard).
std::optional<QString> heardWords(const QString& pasted, const QString& transcript);

// The Levenshtein distance between two texts, counted in user-perceived characters.
int editDistance(const QString& a, const QString& b);

}  // namespace pellumar::PastedSpellingMatcher
