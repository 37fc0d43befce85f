/*
 * Checks how one reading is picked from a scored list of alternative transcriptions. The select()
 * helper hands a list and an optional vocabulary to the selector, along with a small guard written
 * here, and the tests compare the chosen index and the review flag. A reading that holds a
 * vocabulary term can take over from the best-scored one when it lies close enough in score and
 * the guard finds the same numbers and negations in both. The JSON form of an alternative is
 * checked at the end.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMap>

#include "pellumar/core/engine/RecognitionAlternativeSelector.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

using RecognitionAlternativeSelector::Selection;

// A stand-in for the semantic guard's test: digits, a few number words and negations must match
// in kind and number.
bool sameProtectedTerms(const QString& original, const QString& candidate) {
  // These entries must be lower case, because words() lowers its output and the lookup below
  // compares exactly.
  static const QStringList protectedWords{"one", "two", "three", "four", "five", "ten", "not", "no", "never"};
  const auto counts = [](const QString& text) {
    // Counts per word rather than a plain set, so "two two" and "two" are told apart. Word order
    // is not recorded.
    QMap<QString, int> found;
    for (const auto& word : RecognitionAlternativeSelector::words(text)) {
      // A word with a digit anywhere in it is protected as a whole: "42x" is counted under "42x",
      // not under "42".
      if (protectedWords.contains(word) || word.contains(QRegularExpression(QStringLiteral("\\d")))) ++found[word];
    }
    return found;
  };
  return counts(original) == counts(candidate);
}

// With the default empty vocabulary no term can match, so only the scores and the wording decide
// the result.
Selection select(const std::vector<RecognitionAlternative>& alternatives, const QStringList& vocabulary = {}) {
  return RecognitionAlternativeSelector::select(alternatives, vocabulary, sameProtectedTerms);
}

// The raw score is ten times the normalized one, so a mix-up of the two shows: a gap of 0.04 would
// become 0.4 and fall outside both score windows.
RecognitionAlternative reading(const char* text, double normalizedScore) {
  return RecognitionAlternative(QString::fromUtf8(text), normalizedScore * 10, normalizedScore);
}

// Review is expected in all three cases, even where the best reading stays, because the readings
// differ in wording and lie less than 0.05 apart.
TEST(RecognitionAlternativeSelectorTest, VocabularyWindowIsStrictAtPointZeroFour) {
  const QStringList vocabulary{QStringLiteral("Kubernetes")};
  // 0.0 + 0.04 equals the best score exactly: not greater, so the vocabulary reading doesn't win.
  EXPECT_EQ(select({reading("deploy to cooper netties", 0.04), reading("deploy to kubernetes", 0.0)}, vocabulary),
            (Selection{0, true}));
  // Just inside the window it wins, and the switch is shown for review.
  EXPECT_EQ(select({reading("deploy to cooper netties", 0.04), reading("deploy to kubernetes", 0.0000001)}, vocabulary),
            (Selection{1, true}));
  // The best reading already holds a term: it stays.
  EXPECT_EQ(select({reading("deploy to kubernetes", 0.9), reading("deploy to kubernetes now", 0.89)}, vocabulary),
            (Selection{0, true}));
}

TEST(RecognitionAlternativeSelectorTest, ReviewWindowIsInclusiveAtPointZeroFive) {
  // 0.05 - 0.0 is exactly 0.05: a differently worded reading that close needs review.
  EXPECT_EQ(select({reading("write the letter", 0.05), reading("right the letter", 0.0)}), (Selection{0, true}));
  // The gap is now 0.0500001, just over the limit, so the different wording no longer asks for
  // review.
  EXPECT_EQ(select({reading("write the letter", 0.05), reading("right the letter", -0.0000001)}), (Selection{0, false}));
  // Readings that differ only in case or punctuation have the same words and never cause review.
  EXPECT_EQ(select({reading("Write the letter.", 0.5), reading("write, the letter", 0.5)}), (Selection{0, false}));
}

TEST(RecognitionAlternativeSelectorTest, BestReadingIsTheHighestNormalizedScoreEarliestAmongEquals) {
  // Indexes 1 and 2 tie at 0.9 and the earlier one is taken.
  EXPECT_EQ(select({reading("a b", 0.1), reading("c d", 0.9), reading("e f", 0.9)}).index, 1);
  // A negative score is usable, and a single reading has no rival that could call for review.
  EXPECT_EQ(select({reading("only reading", -3)}), (Selection{0, false}));
  // The earliest qualifying reading wins among equal scores.
  EXPECT_EQ(select({reading("see you at the cafe", 0.5), reading("see you at the café bleu", 0.48),
                    reading("see you at café bleu", 0.48)},
                   {QStringLiteral("café bleu")})
                .index,
            1);
}

TEST(RecognitionAlternativeSelectorTest, UnusableListsChooseNothing) {
  // When nothing can be chosen the index is empty and the review flag is still set.
  EXPECT_EQ(select({}), (Selection{std::nullopt, true}));
  // One bad entry rejects the whole list. Here only the raw score is not a number, so a finite
  // normalized score is not enough.
  EXPECT_EQ(select({reading("a", 0.5), RecognitionAlternative(QStringLiteral("b"), NAN, 0.1)}),
            (Selection{std::nullopt, true}));
  EXPECT_EQ(select({reading("a", 0.5), RecognitionAlternative(QStringLiteral("b"), 1, INFINITY)}),
            (Selection{std::nullopt, true}));
}

TEST(RecognitionAlternativeSelectorTest, TermsMatchWholeWordRuns) {
  const auto best = reading("call mister oh brian", 0.5);
  // Two words next to each other in any case match; written as one word they don't.
  EXPECT_EQ(select({best, reading("call Mister O'Brian", 0.49)}, {QStringLiteral("o brian")}).index, 1);
  EXPECT_EQ(select({reading("call mister obrian", 0.5), reading("call mister obrian now", 0.49)},
                   {QStringLiteral("o brian")})
                .index,
            0);
  // An apostrophe splits a term into two words.
  EXPECT_EQ(select({reading("ask obrian", 0.5), reading("ask O-Brian", 0.49)}, {QStringLiteral("O'Brian")}).index, 1);
  // Words come out in lower case, split at the apostrophe and the hyphen. Accented letters and
  // Devanagari vowel signs stay inside their word, and so do digits next to letters.
  EXPECT_EQ(RecognitionAlternativeSelector::words(QStringLiteral("Don't re-use naïve नमस्ते 42x")),
            (QStringList{"don", "t", "re", "use", "naïve", "नमस्ते", "42x"}));
}

TEST(RecognitionAlternativeSelectorTest, ANumberOrNegationNeverChangesForAVocabularyTerm) {
  const QStringList vocabulary{QStringLiteral("Pellumar")};
  // The second reading holds the term and is only 0.01 behind, but the guard compares {two: 1}
  // with {ten: 1} and so blocks the switch.
  EXPECT_EQ(select({reading("send two copies to pel mar", 0.5), reading("send ten copies to pellumar", 0.49)}, vocabulary)
                .index,
            0);
  EXPECT_EQ(select({reading("send 2 copies to pel mar", 0.5), reading("send 3 copies to pellumar", 0.49)}, vocabulary)
                .index,
            0);
  EXPECT_EQ(select({reading("do not ask pel mar", 0.5), reading("do ask pellumar", 0.49)}, vocabulary).index, 0);
  // The control case: both readings count {2: 1}, so the term may win.
  EXPECT_EQ(select({reading("send 2 copies to pel mar", 0.5), reading("send 2 copies to Pellumar", 0.49)}, vocabulary)
                .index,
            1);
}

TEST(RecognitionAlternativeSelectorTest, OnlyTheFirstHundredTermsCount) {
  QStringList vocabulary;
  for (int i = 0; i < 100; ++i) vocabulary.append(QStringLiteral("term%1").arg(i));
  // This is entry 101, one past the limit, so the reading that contains it gains nothing.
  vocabulary.append(QStringLiteral("Zanzibar"));
  EXPECT_EQ(select({reading("fly to xanthe bar", 0.5), reading("fly to zanzibar", 0.49)}, vocabulary).index, 0);
  // Dropping one entry moves the last term to place 100, where it counts.
  vocabulary.removeAt(0);
  EXPECT_EQ(select({reading("fly to xanthe bar", 0.5), reading("fly to zanzibar", 0.49)}, vocabulary).index, 1);
}

TEST(RecognitionAlternativeTest, JsonFormNeedsAllThreeKeys) {
  const RecognitionAlternative alternative(QStringLiteral("hello"), -4.5, -0.25);
  EXPECT_EQ(alternative.toJson(), (QJsonObject{{"text", "hello"}, {"score", -4.5}, {"normalized_score", -0.25}}));
  EXPECT_EQ(RecognitionAlternative::fromJson(alternative.toJson()), alternative);
  // In order: a missing key, a score given as a string, a text given as a number, and a key
  // spelled in the wrong style. None of them is converted or given a default.
  const char* malformed[] = {
      R"({"text":"hello","score":-4.5})",
      R"({"text":"hello","score":"-4.5","normalized_score":-0.25})",
      R"({"text":7,"score":-4.5,"normalized_score":-0.25})",
      R"({"text":"hello","score":-4.5,"normalizedScore":-0.25})",
  };
  for (const char* json : malformed) {
    EXPECT_EQ(RecognitionAlternative::fromJson(QJsonDocument::fromJson(json).object()), std::nullopt) << json;
  }
  EXPECT_EQ(RecognitionAlternative::fromJson(QJsonValue(3)), std::nullopt);
}

}  // namespace
}  // namespace pellumar
