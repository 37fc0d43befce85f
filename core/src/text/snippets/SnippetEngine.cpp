/*
 * Finds the trigger phrases of snippets in a text and replaces them with the snippets' expansions.
 * tokens cuts text into lower-cased words that remember where they stood; preview slides the words
 * of each phrase along them, collects the matching windows, ranks them, keeps the best that do not
 * overlap and rebuilds the text. match and apply both rest on preview, one returning the leftmost
 * match and the other the whole new text. Ranges are half-open and count UTF-16 units of the
 * original text, so they stay valid until the result is assembled.
 */
#include "pellumar/core/text/snippets/SnippetEngine.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Graphemes.h"
#include "base/IcuText.h"
#include "base/TextTransforms.h"
#include "pellumar/core/language/HinglishRomanizer.h"

namespace pellumar::SnippetEngine {

namespace {

// Characters that end a sentence or clause and are swallowed with a trigger they follow.
bool isTrailingPunctuation(QChar c) {
  switch (c.unicode()) {
    case u'.':
    case u',':
    case u'!':
    case u'?':
    case u';':
    case u':':
    case 0x2026:  // horizontal ellipsis
    case 0x3002:  // ideographic full stop
    case 0xFF0E:  // fullwidth full stop
    case 0xFF01:  // fullwidth exclamation mark
    case 0xFF1F:  // fullwidth question mark
      return true;
    default:
      return false;
  }
}

// A user-perceived character belongs to a word when its first scalar is alphabetic or has a numeric
// value, so that a base letter with its combining marks (Devanagari vowel signs) stays one letter.
bool isWordCharacter(const QString& character) {
  // Decoding to UCS-4 first matters for letters outside the basic plane: they take two QChars, and
  // a lone surrogate is not alphabetic.
  const char32_t first = character.isEmpty() ? 0 : QStringView(character).toUcs4().value(0);
  return u_hasBinaryProperty(static_cast<UChar32>(first), UCHAR_ALPHABETIC) ||
         u_getIntPropertyValue(static_cast<UChar32>(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

QString lowerCased(const QString& word) {
  icu::UnicodeString lowered = icutext::toIcu(word);
  // The root locale gives the same result on every system; under Turkish rules "I" would become a
  // dotless i and stop matching "i".
  lowered.toLower(icu::Locale::getRoot());
  return icutext::fromIcu(lowered);
}

// Two different words are near when the shorter has at least five characters, their lengths differ
// by at most one and one edit turns one into the other: a recogniser's plural or dropped letter,
// never a different short word.
bool areNear(const QString& first, const QString& second) {
  const qsizetype firstCount = graphemes::count(first);
  const qsizetype secondCount = graphemes::count(second);
  // "adress" and "address" have 6 and 7 characters and are one insertion apart, so they are near.
  // "form" and "farm" are one edit apart too, but too short.
  if (std::min(firstCount, secondCount) < 5) return false;
  if (std::abs(firstCount - secondCount) > 1) return false;
  // Swapping two neighbouring letters costs two edits, so "recieve" is not near "receive".
  return distance(first, second) <= 1;
}

// One spelling of a trigger phrase, as the words that a window of the text must match.
struct Variant {
  QStringList words;
  // A Hinglish spelling of a Devanagari phrase, whose every word may be near rather than exact.
  bool romanized = false;
};

// Phrases go through the same tokens function as the text, so case and punctuation in a trigger do
// not affect matching: "Don't" is "don", "t" on both sides.
QStringList wordsOf(const QString& phrase) {
  QStringList words;
  for (const Token& token : tokens(phrase)) words.append(token.normalized);
  return words;
}

std::vector<Variant> variantsOf(const VoiceSnippet& snippet) {
  std::vector<Variant> variants;
  for (const QString& phrase : snippet.triggers()) {
    variants.push_back({wordsOf(phrase), false});
    if (HinglishRomanizer::containsDevanagari(phrase)) {
      const QString romanized = HinglishRomanizer::romanize(phrase);
      // If romanizing changed nothing, this variant stays under the stricter limit of one near
      // word.
      variants.push_back({wordsOf(romanized), romanized != phrase});
    }
  }
  return variants;
}

// A possible replacement. The snippet pointer refers into the list passed to preview, so a
// candidate must not outlive that call.
struct Candidate {
  Range range;
  qsizetype wordCount = 0;
  bool exact = false;
  qsizetype order = 0;
  const VoiceSnippet* snippet = nullptr;
};

// Where the phrase matches the words from `start`: nothing, exactly, or with near words.
enum class WindowMatch { none, exact, near };

// The caller must make sure that the window fits, as the index is not checked here. A variant
// without words would count as exact everywhere, which is why preview skips those.
WindowMatch compareWindow(const QList<Token>& textTokens, qsizetype start, const Variant& variant) {
  qsizetype differing = 0;
  for (qsizetype i = 0; i < variant.words.size(); ++i) {
    const QString& spoken = textTokens[start + i].normalized;
    const QString& phrase = variant.words[i];
    if (spoken == phrase) continue;
    if (!areNear(spoken, phrase)) return WindowMatch::none;
    ++differing;
    // An ordinary phrase tolerates one near word: "insert my adress" matches "insert my address",
    // but a second misheard word rejects the window.
    if (!variant.romanized && differing > 1) return WindowMatch::none;
  }
  return differing == 0 ? WindowMatch::exact : WindowMatch::near;
}

// Takes a run such as "?!" but stops at the first other character, so punctuation after a space
// stays in the text.
qsizetype extendOverTrailingPunctuation(const QString& text, qsizetype end) {
  while (end < text.size() && isTrailingPunctuation(text[end])) ++end;
  return end;
}

// Ranges that only touch, such as 0 to 4 and 4 to 7, do not overlap, so neighbouring triggers can
// both be replaced.
bool overlaps(const Range& first, const Range& second) { return first.start < second.end && second.start < first.end; }

}  // namespace

// "Hi, Bob" gives "hi" at 0 to 2 and "bob" at 4 to 7. A wordStart of -1 means that no word is
// open.
QList<Token> tokens(const QString& text) {
  QList<Token> found;
  qsizetype position = 0;
  qsizetype wordStart = -1;
  const auto closeWord = [&](qsizetype end) {
    if (wordStart < 0) return;
    found.append({{wordStart, end}, lowerCased(text.mid(wordStart, end - wordStart))});
    wordStart = -1;
  };
  texttransforms::forEachCharacter(text, [&](const QString& character) {
    if (isWordCharacter(character)) {
      if (wordStart < 0) wordStart = position;
    } else {
      closeWord(position);
    }
    // Advances by UTF-16 units rather than by one per character, so that ranges index the original
    // string even after combined characters.
    position += character.size();
  });
  // Closes a word that runs to the end of the text, where no separator follows.
  closeWord(position);
  return found;
}

// Levenshtein distance over code points, keeping two rows of the table: "kitten" to "sitting" is
// 3.
int distance(const QString& first, const QString& second) {
  const QList<uint> a = first.toUcs4();
  const QList<uint> b = second.toUcs4();
  if (a.isEmpty()) return static_cast<int>(b.size());
  if (b.isEmpty()) return static_cast<int>(a.size());
  std::vector<int> previous(b.size() + 1);
  std::vector<int> current(b.size() + 1);
  for (qsizetype j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  // The swap has moved the last finished row into previous.
  return previous[b.size()];
}

SnippetPreview preview(const QString& text, const QList<VoiceSnippet>& snippets,
                       const std::optional<QString>& bundleID, const QDateTime& date) {
  const QList<Token> textTokens = tokens(text);
  const qsizetype tokenCount = textTokens.size();

  std::vector<Candidate> candidates;
  for (qsizetype order = 0; order < snippets.size(); ++order) {
    const VoiceSnippet& snippet = snippets[order];
    if (!snippet.enabled || !snippet.isAvailable(bundleID)) continue;
    for (const Variant& variant : variantsOf(snippet)) {
      const qsizetype wordCount = variant.words.size();
      if (wordCount == 0 || wordCount > tokenCount) continue;
      for (qsizetype start = 0; start + wordCount <= tokenCount; ++start) {
        const WindowMatch matched = compareWindow(textTokens, start, variant);
        if (matched == WindowMatch::none) continue;
        // The range runs from the first word to the last, so punctuation between the words of a
        // trigger is replaced with it.
        const Range range{textTokens[start].sourceRange.start,
                          extendOverTrailingPunctuation(text, textTokens[start + wordCount - 1].sourceRange.end)};
        candidates.push_back({range, wordCount, matched == WindowMatch::exact, order, &snippet});
      }
    }
  }

  // The order settles conflicts: exact before near, then more words, then app-specific snippets,
  // then list position, then the leftmost. An exact two-word match therefore beats a near
  // three-word match that overlaps it.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.exact != b.exact) return a.exact;
    if (a.wordCount != b.wordCount) return a.wordCount > b.wordCount;
    const bool aScoped = !a.snippet->appBundleIDs.isEmpty();
    const bool bScoped = !b.snippet->appBundleIDs.isEmpty();
    if (aScoped != bScoped) return aScoped;
    if (a.order != b.order) return a.order < b.order;
    return a.range.start < b.range.start;
  });

  std::vector<Candidate> kept;
  // Candidates come strongest first, so each needs checking only against those already kept.
  for (const Candidate& candidate : candidates) {
    const bool free = std::none_of(kept.begin(), kept.end(),
                                   [&](const Candidate& other) { return overlaps(candidate.range, other.range); });
    if (free) kept.push_back(candidate);
  }
  // The kept matches are still in rank order; the copying below needs them from left to right, as
  // the cursor only moves forward.
  std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.range.start < b.range.start; });

  SnippetPreview result;
  qsizetype cursor = 0;
  for (const Candidate& candidate : kept) {
    result.text += QStringView(text).mid(cursor, candidate.range.start - cursor);
    const QString expansion = candidate.snippet->expansion(date);
    // Expansions go in after matching is finished, so a trigger phrase inside an expansion is not
    // expanded again.
    result.text += expansion;
    result.matches.append({*candidate.snippet, expansion});
    cursor = candidate.range.end;
  }
  result.text += QStringView(text).mid(cursor);
  return result;
}

std::optional<SnippetMatch> match(const QString& text, const QList<VoiceSnippet>& snippets) {
  // Without a bundle ID, snippets limited to certain apps are not available and cannot match.
  SnippetPreview found = preview(text, snippets, std::nullopt, QDateTime::currentDateTime());
  if (found.matches.isEmpty()) return std::nullopt;
  return std::move(found.matches.first());
}

InstantRefineResult apply(const QString& text, const QList<VoiceSnippet>& snippets, bool isEnabled,
                          const std::optional<QString>& bundleID) {
  if (!isEnabled) return {text, 0, false};
  SnippetPreview expanded = preview(text, snippets, bundleID, QDateTime::currentDateTime());
  return {std::move(expanded.text), expanded.matches.size(), false};
}

}  // namespace pellumar::SnippetEngine
