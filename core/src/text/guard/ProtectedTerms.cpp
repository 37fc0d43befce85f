#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include "base/CaseFolding.h"
#include "base/IcuText.h"
#include "text/guard/TokenReadings.h"

#include <QSet>

#include <memory>

namespace pellumar::TranscriptSemanticGuard {

namespace {

const QSet<QString>& negations() {
  static const QSet<QString> words{"no",     "not",    "never",  "none",     "nothing",  "nobody",  "nowhere",
                                   "cannot", "cant",   "dont",   "doesnt",   "didnt",    "wont",    "wouldnt",
                                   "shouldnt", "couldnt", "isnt", "arent",   "wasnt",    "werent",  "hasnt",
                                   "havent", "hadnt",  "without", "nor",     "neither"};
  return words;
}

const QSet<QString>& numberWords() {
  static const QSet<QString> words{"zero",    "one",      "two",     "three",   "four",     "five",     "six",
                                   "seven",   "eight",    "nine",    "ten",     "eleven",   "twelve",   "thirteen",
                                   "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty",
                                   "thirty",  "forty",    "fifty",   "sixty",   "seventy",  "eighty",   "ninety",
                                   "hundred", "thousand", "million", "billion", "first",    "second",   "third",
                                   "half",    "quarter",  "double",  "twice"};
  return words;
}

bool holdsNumber(const QString& token) {
  bool surrogates = false;
  for (QChar c : token) {
    if (c.isNumber()) return true;
    surrogates = surrogates || c.isSurrogate();
  }
  if (!surrogates) return false;
  // A numeral outside the Basic Multilingual Plane arrives as a surrogate pair.
  for (char32_t scalar : token.toUcs4()) {
    if (QChar::isNumber(scalar)) return true;
  }
  return false;
}

}  // namespace

namespace {

// `folded` is the text's folding, which the caller has made for other searches too.
int negativeQuantities(const QString& text, const casefolding::FoldedText& folded) {
  // Every match is a minus sign or one of the two words. The pattern is compiled only for a text
  // that may hold one: its caseless word class costs about a millisecond to build, more than the
  // whole guard takes on most transcripts.
  if (!text.contains(QLatin1Char('-')) && !folded.mayContain(u"minus") && !folded.mayContain(u"negative")) return 0;
  static const CompiledRegex negative =
      RegexCache::expression(QStringLiteral("(?i)\\b(?:minus|negative)\\b|(?<![\\w])-(?=[$\u20ac\u00a3\u20b9]?\\d)"));
  if (!negative) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString view = icutext::view(text);
  const Regex::ScopedMatcher matcher(negative, view);
  if (!matcher) return 0;
  int count = 0;
  while (matcher->find(status) && U_SUCCESS(status)) ++count;
  return count;
}

}  // namespace

int negativeQuantities(const QString& text) { return negativeQuantities(text, casefolding::FoldedText(text)); }

namespace {

// `tokensOfText` are the text's tokens when the caller has them; without them (or once the cue is
// taken out) the text is read anew.
QHash<QString, int> protectedCountsOf(const QString& text, const QList<Token>* tokensOfText) {
  QHash<QString, int> counts;
  const casefolding::FoldedText folded(text);
  const int negatives = negativeQuantities(text, folded);
  if (negatives > 0) counts.insert(QStringLiteral("<negative-quantity>"), negatives);
  // The cue is said with "wait", and its pattern compiled only for a text that may hold it.
  const auto withoutCue = [&text] {
    static const CompiledRegex cue =
        RegexCache::expression(QStringLiteral("(?i)[,\u2014-]\\s*no\\s*,?\\s*wait\\b\\s*[,\u2014-]?"));
    return Regex::replacingMatches(cue, text, QStringLiteral(" wait "));
  };
  const bool mayHoldCue = folded.mayContain(u"wait");
  const QString cueFree = mayHoldCue ? withoutCue() : text;
  const QList<Token> ownTokens = mayHoldCue || !tokensOfText ? tokens(cueFree) : QList<Token>();
  for (const Token& token : mayHoldCue || !tokensOfText ? ownTokens : *tokensOfText) {
    QString term = token.text;
    if (term.contains(QLatin1Char('\'')) || term.contains(QChar(0x2019))) {
      term.remove(QLatin1Char('\''));
      term.remove(QChar(0x2019));
    }
    if (negations().contains(term) || numberWords().contains(term) || holdsNumber(term)) ++counts[term];
  }
  return counts;
}

}  // namespace

QHash<QString, int> protectedCounts(const QString& text) { return protectedCountsOf(text, nullptr); }

QHash<QString, int> tokenreadings::protectedCounts(const QString& text, const QList<Token>& tokensOfText) {
  return protectedCountsOf(text, &tokensOfText);
}

bool preservesProtectedTerms(const QString& original, const QString& candidate) {
  return protectedCounts(original) == protectedCounts(candidate);
}

}  // namespace pellumar::TranscriptSemanticGuard
