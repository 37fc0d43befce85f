#include <gtest/gtest.h>

#include <QStringList>

#include "pellumar/core/wordcheck/WordCheck.h"
#include "pellumar/testing/QtPrinters.h"
#include "wordcheck/WordCheckFixtures.h"

namespace pellumar {

namespace WordCheck {
// Failure messages show the candidate instead of its bytes.
inline void PrintTo(const Candidate& candidate, std::ostream* out) {
  *out << candidate.term.toStdString() << " over " << candidate.words.lowerBound << "..<" << candidate.words.upperBound
       << " at " << candidate.similarity;
}
}  // namespace WordCheck

namespace {

using testing::heardWords;
using WordCheck::Candidate;

std::u32string scalars(const QString& text) {
  const QList<uint> units = text.toUcs4();
  return std::u32string(units.begin(), units.end());
}

std::vector<Candidate> candidatesFor(const QString& heardText, const QStringList& terms,
                                     const WordCheck::OrdinaryWord& ordinary = {}) {
  return WordCheck::candidates(heardWords(heardText), terms, ordinary);
}

// The similarity of an edit distance over a longer length, computed as the check computes it.
float score(int distance, int longest) { return 1.0f - static_cast<float>(distance) / static_cast<float>(longest); }

// Terms that resemble nothing a test hears, to reach a given number of unique terms.
QStringList fillerTerms(int count) {
  QStringList terms;
  for (int index = 0; index < count; ++index) terms.append(QStringLiteral("qqq%1").arg(index));
  return terms;
}

TEST(WordCheckNormalized, KeepsLettersNumbersApostrophesAndHyphensWithSingleSpaces) {
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("  Hello,   World!  "), QStringLiteral("hello world")},
      {QStringLiteral("rock-'n'-roll"), QStringLiteral("rock-'n'-roll")},
      {QStringLiteral("don\u2019t"), QStringLiteral("dont")},
      {QStringLiteral("GPT-4o\tmini"), QStringLiteral("gpt-4o mini")},
      {QStringLiteral("Cafe\u0301"), QStringLiteral("cafe\u0301")},  // the accent stays with its letter
      {QStringLiteral("?!"), QString()},
      {QString(), QString()},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WordCheck::normalized(text), expected) << text.toStdString();
}

TEST(WordCheckSimilarity, IsOneMinusTheEditDistanceOverTheLongerLengthWithinTheAllowance) {
  EXPECT_FLOAT_EQ(WordCheck::similarity(scalars("colour"), scalars("color"), 0.5f), 1.0f - 1.0f / 6.0f);
  // With 0.9 no edit is allowed over six letters and the lengths differ by one.
  EXPECT_EQ(WordCheck::similarity(scalars("colour"), scalars("color"), 0.9f), 0.0f);
  EXPECT_EQ(WordCheck::similarity(scalars(""), scalars(""), 0.5f), 1.0f);
  EXPECT_EQ(WordCheck::similarity(scalars("a"), scalars(""), 0.0f), 0.0f);
  EXPECT_EQ(WordCheck::similarity(scalars(""), scalars("a"), 0.0f), 0.0f);
  // Equal lengths, but a row exceeds the allowance of one edit: stopped early, answered 0.
  EXPECT_EQ(WordCheck::similarity(scalars("abcd"), scalars("wxyz"), 0.52f), 0.0f);
  // Within the allowance the result may still lie below the minimum asked for.
  EXPECT_FLOAT_EQ(WordCheck::similarity(scalars("abcdefghij"), scalars("abcdefgxyz"), 0.6f), 0.7f);
  // Code points, not UTF-16 units: one emoji against another is one substitution.
  EXPECT_FLOAT_EQ(WordCheck::similarity(scalars("a\U0001F600"), scalars("a\U0001F601"), 0.4f), 0.5f);
  EXPECT_EQ(WordCheck::similarity(scalars("same"), scalars("same"), 2.0f), 0.0f);
}

TEST(WordCheckCandidates, HeardWordsSpelledLikeATermBecomeCandidates) {
  struct Case {
    const char* heard;
    QStringList terms;
    std::vector<Candidate> expected;
  };
  const std::vector<Case> cases{
      {"send it to jason", {"JSON"}, {{{3, 4}, "JSON", score(1, 5)}}},
      // The join of both words is the term; neither is a function word, and "gres" alone is nothing.
      {"post gres", {"Postgres"}, {{{0, 2}, "Postgres", 1.0f}}},
      // "AI" is too short, "kubernetes!" normalises to a term already listed; terms keep their spelling.
      {"kubernetis gpt-5", {"AI", "Kubernetes", "kubernetes!", "GPT-4"},
       {{{0, 1}, "Kubernetes", score(1, 10)}, {{1, 2}, "GPT-4", score(1, 5)}}},
      // Already the term, or already another term: never a candidate.
      {"json jason", {"JSON", "Jason"}, {}},
      // A stop word is never a one-word candidate; the same spelling distance otherwise is.
      {"the", {"Thea"}, {}},
      {"tha", {"Thea"}, {{{0, 1}, "Thea", score(1, 4)}}},
      // Two words, one a function word: 0.8 is short of the 0.85 such a span needs.
      {"to fun", {"Tofu"}, {}},
      {"ro fun", {"Rofu"}, {{{0, 2}, "Rofu", score(1, 5)}}},
      // A short heard word much shorter than the term needs 0.8.
      {"stri", {"Stripe"}, {}},
      {"kafk", {"Kafka"}, {{{0, 1}, "Kafka", score(1, 5)}}},
      // Three words run together for a term of eight characters or more.
      {"cube err nettys", {"Kubernetes"}, {{{0, 3}, "Kubernetes", score(5, 13)}}},
      // A five-word term says too much to be matched.
      {"one two three four fiv", {"one two three four five"}, {}},
      {"", {"JSON"}, {}},
      {"jason", {}, {}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(candidatesFor(entry.heard, entry.terms), entry.expected) << entry.heard;
  }
}

TEST(WordCheckCandidates, TheMinimumRisesWithTheNumberOfTerms) {
  // 7/13 lies between 0.52 and 0.55; 4/7 between 0.55 and 0.6.
  const QString thirteen = QStringLiteral("abcdefghijklm");
  const std::vector<Candidate> low{{{0, 1}, thirteen, score(6, 13)}};
  EXPECT_EQ(candidatesFor("abcdefgnopqrs", QStringList{thirteen} + fillerTerms(9)), low);
  EXPECT_TRUE(candidatesFor("abcdefgnopqrs", QStringList{thirteen} + fillerTerms(10)).empty());

  const QString seven = QStringLiteral("abcdefg");
  const std::vector<Candidate> middle{{{0, 1}, seven, score(3, 7)}};
  EXPECT_EQ(candidatesFor("abcdxyz", QStringList{seven} + fillerTerms(99)), middle);
  EXPECT_TRUE(candidatesFor("abcdxyz", QStringList{seven} + fillerTerms(100)).empty());
}

TEST(WordCheckCandidates, PhraseTermsAreTriedAgainstSpansOfTheirLengthAndOneMore) {
  const auto twoWords = candidatesFor("new yorkk x y z", {"New York"});
  ASSERT_FALSE(twoWords.empty());
  EXPECT_EQ(twoWords.front(), (Candidate{{0, 2}, "New York", score(1, 9)}));
  bool sawThree = false;
  for (const Candidate& candidate : twoWords) {
    EXPECT_TRUE(candidate.words.count() == 2 || candidate.words.count() == 3) << candidate.words.count();
    sawThree = sawThree || candidate.words == WordRange{0, 3};
  }
  EXPECT_TRUE(sawThree);

  const auto fourWords = candidatesFor("one two three fore five", {"one two three four"});
  ASSERT_FALSE(fourWords.empty());
  EXPECT_EQ(fourWords.front(), (Candidate{{0, 4}, "one two three four", score(2, 18)}));
  for (const Candidate& candidate : fourWords) EXPECT_EQ(candidate.words.count(), 4);
}

TEST(WordCheckCandidates, AnOrdinaryPredicateKeepsOnlyCandidatesWithAnUnusualWord) {
  EXPECT_TRUE(candidatesFor("send it to jason", {"JSON"}, [](const QString&) { return true; }).empty());
  QStringList asked;
  const auto kept = candidatesFor("post gres", {"Postgres"}, [&](const QString& token) {
    asked.append(token);
    return token != QStringLiteral("gres");
  });
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_TRUE(asked.contains("gres"));
}

TEST(WordCheckSpokenWords, SplitsAtAnythingButLettersNumbersAndApostrophes) {
  const std::vector<TranscriptWord> words{testing::heard("Don\u2019t,"), testing::heard("GPT-4o"),
                                          testing::heard("..."), testing::heard("rock'n'roll")};
  EXPECT_EQ(WordCheck::spokenWords(words), (QStringList{"Don\u2019t", "GPT", "4o", "rock'n'roll"}));
  EXPECT_TRUE(WordCheck::spokenWords({}).isEmpty());
}

}  // namespace
}  // namespace pellumar
