/*
 * Replaces a raw transcript with one of the recogniser's alternatives when the two differ in one
 * short span, the new words there are a vocabulary term and the heard ones were uncertain. Texts
 * are compared as keys: whitespace-separated parts, lower-cased and without outer punctuation. Any
 * doubt about the input, such as words that do not line up or scores that are not finite, returns
 * the raw transcript unchanged.
 */
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar::VocabularyAlternativeSelection {

namespace {

// The part without punctuation and symbols at its ends (code point by code point), or the part
// itself when it holds nothing else.
QString trimmed(const QString& part) {
  const std::u32string scalars = wordchecktext::scalars(part);
  size_t first = 0;
  size_t last = scalars.size();
  while (first < last && wordchecktext::isPunctuationOrSymbol(scalars[first])) ++first;
  while (last > first && wordchecktext::isPunctuationOrSymbol(scalars[last - 1])) --last;
  // A part such as "--" is kept whole, so that it does not turn into an empty key.
  if (first == last) return part;
  return QString::fromUcs4(scalars.data() + first, static_cast<qsizetype>(last - first));
}

// A confidence that is NaN, infinite or negative does not count as uncertain, so it blocks a
// replacement.
bool isUncertain(double confidence) { return std::isfinite(confidence) && confidence >= 0 && confidence < uncertainConfidence; }

qsizetype commonPrefix(const QStringList& left, const QStringList& right) {
  qsizetype length = 0;
  while (length < left.size() && length < right.size() && left[length] == right[length]) ++length;
  return length;
}

// The limit stops the suffix from reusing keys of the prefix. For "a a" and "a a a" the prefix is
// 2 and the limit 0; without it the suffix would also be 2 and the span negative.
qsizetype commonSuffix(const QStringList& left, const QStringList& right, qsizetype limit) {
  qsizetype length = 0;
  while (length < limit && left[left.size() - 1 - length] == right[right.size() - 1 - length]) ++length;
  return length;
}

}  // namespace

QStringList keys(const QString& text) {
  QStringList result;
  for (const QString& part : wordchecktext::whitespaceParts(text)) result.append(wordchecktext::lowerCased(trimmed(part)));
  return result;
}

QString select(const QString& rawTranscript, std::span<const TranscriptWord> words,
               std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary) {
  const QStringList rawKeys = keys(rawTranscript);
  if (rawKeys.isEmpty()) return rawTranscript;

  // The heard words must line up one to one with the raw transcript, or their confidences could
  // not be read against its keys.
  if (static_cast<qsizetype>(words.size()) != rawKeys.size()) return rawTranscript;
  for (size_t index = 0; index < words.size(); ++index) {
    const QStringList wordKeys = keys(words[index].text);
    if (wordKeys.size() != 1 || wordKeys.front() != rawKeys[static_cast<qsizetype>(index)]) return rawTranscript;
  }

  if (alternatives.empty()) return rawTranscript;
  for (const TranscriptAlternative& alternative : alternatives) {
    // A NaN would break the ordering that the sort below relies on.
    if (!std::isfinite(alternative.score) || !std::isfinite(alternative.normalizedScore)) return rawTranscript;
  }
  const TranscriptAlternative* top = &alternatives.front();
  for (const TranscriptAlternative& alternative : alternatives) {
    if (alternative.normalizedScore > top->normalizedScore) top = &alternative;
  }
  // Only a reading the recogniser ranked first may be improved on.
  if (keys(top->text) != rawKeys) return rawTranscript;

  QSet<QString> vocabularyKeys;
  for (const QString& term : vocabulary) {
    const QString joined = keys(term).join(u' ');
    if (!joined.isEmpty()) vocabularyKeys.insert(joined);
  }

  std::vector<const TranscriptAlternative*> ranked;
  for (const TranscriptAlternative& alternative : alternatives) ranked.push_back(&alternative);
  // Stable, so alternatives with equal scores keep the recogniser's order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const TranscriptAlternative* left, const TranscriptAlternative* right) {
    return left->normalizedScore > right->normalizedScore;
  });

  std::optional<QHash<QString, int>> rawCounts;
  for (const TranscriptAlternative* alternative : ranked) {
    if (top->normalizedScore - alternative->normalizedScore > maximumScoreGap) continue;
    const QStringList altKeys = keys(alternative->text);
    const qsizetype prefix = commonPrefix(rawKeys, altKeys);
    // For "use post gres now" and "use postgres now" the prefix is 1 and the suffix 1, which
    // leaves a raw span of 2 keys and an alternative span of 1, "postgres".
    const qsizetype suffix = commonSuffix(rawKeys, altKeys, std::min(rawKeys.size(), altKeys.size()) - prefix);
    const qsizetype rawSpan = rawKeys.size() - suffix - prefix;
    const qsizetype altSpan = altKeys.size() - suffix - prefix;
    // An empty span means that the texts have equal keys, as the top reading does, or that words
    // were only added or dropped; neither is a replacement.
    if (rawSpan <= 0 || altSpan <= 0 || rawSpan > maximumSpanKeys || altSpan > maximumSpanKeys) continue;
    if (!vocabularyKeys.contains(altKeys.mid(prefix, altSpan).join(u' '))) continue;
    bool unsure = true;
    for (qsizetype index = prefix; index < prefix + rawSpan && unsure; ++index) {
      // Every heard word in the span must be uncertain; a single confident one keeps the raw text.
      unsure = isUncertain(words[static_cast<size_t>(index)].confidence);
    }
    if (!unsure) continue;
    // Counted at most once, and only when an alternative has passed all the cheaper checks.
    if (!rawCounts) rawCounts = TranscriptSemanticGuard::protectedCounts(rawTranscript);
    if (TranscriptSemanticGuard::protectedCounts(alternative->text) != *rawCounts) continue;
    // The whole alternative is returned, so case and punctuation outside the span, which the keys
    // ignore, come from it too.
    return alternative->text;
  }
  return rawTranscript;
}

}  // namespace pellumar::VocabularyAlternativeSelection
