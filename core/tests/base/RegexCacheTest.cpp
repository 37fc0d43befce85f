#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/base/IcuText.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>
#include <vector>

namespace pellumar {
namespace {

TEST(RegexCacheTest, SamePatternAndOptionsAnswerTheSameCompiledObject) {
  const auto first = RegexCache::expression(QStringLiteral("\\bcache-identity\\b"));
  const auto second = RegexCache::expression(QStringLiteral("\\bcache-identity\\b"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first.get(), second.get());

  const auto insensitive = RegexCache::expression(QStringLiteral("\\bcache-identity\\b"), UREGEX_CASE_INSENSITIVE);
  ASSERT_NE(insensitive, nullptr);
  EXPECT_NE(insensitive.get(), first.get());
  EXPECT_EQ(insensitive.get(),
            RegexCache::expression(QStringLiteral("\\bcache-identity\\b"), UREGEX_CASE_INSENSITIVE).get());
  EXPECT_TRUE(Regex::containsMatch(insensitive, QStringLiteral("a CACHE-IDENTITY b")));
  EXPECT_FALSE(Regex::containsMatch(first, QStringLiteral("a CACHE-IDENTITY b")));
}

TEST(RegexCacheTest, InvalidPatternAnswersNothingEveryTimeAndLeavesTextUnchanged) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto broken = RegexCache::expression(QStringLiteral("(unbalanced"));
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(Regex::replacingMatches(broken, QStringLiteral("unbalanced text"), QStringLiteral("x")),
              QStringLiteral("unbalanced text"));
    EXPECT_FALSE(Regex::containsMatch(broken, QStringLiteral("unbalanced")));
  }
}

TEST(RegexCacheTest, ReplacementFindsAllMatchesOnTheOriginalText) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      // A lookbehind sees the original text, not the text after an earlier replacement.
      {"(?<=a)a", "aaaa", "b", "abbb"},
      {"(\\w+)@(\\w+)", "x@y and p@q", "$2 at $1", "y at x and q at p"},
      {"(?i)um+", "Umm, um", "", ", "},
      {"\\s+", "", " ", ""},
  };
  for (const Case& c : cases) {
    const auto regex = RegexCache::expression(QString::fromUtf8(c.pattern));
    ASSERT_NE(regex, nullptr) << c.pattern;
    EXPECT_EQ(Regex::replacingMatches(regex, QString::fromUtf8(c.text), QString::fromUtf8(c.replacement)),
              QString::fromUtf8(c.expected))
        << c.pattern;
  }
}

TEST(RegexCacheTest, PositionsAreUtf16AndNonBmpTextSurvives) {
  const auto regex = RegexCache::expression(QStringLiteral("x"));
  const QString text = QString::fromUtf8("\xF0\x9F\x98\x80x\xF0\x9F\x98\x80");
  EXPECT_EQ(Regex::replacingMatches(regex, text, QStringLiteral("y")), QString::fromUtf8("\xF0\x9F\x98\x80y\xF0\x9F\x98\x80"));
}

TEST(RegexCacheTest, EscapedPatternMatchesLiterally) {
  const QString literal = QStringLiteral("a.b*c(d)[e]$1\\");
  const auto regex = RegexCache::expression(QStringLiteral("^") + Regex::escapedPattern(literal) + QStringLiteral("$"));
  ASSERT_NE(regex, nullptr);
  EXPECT_TRUE(Regex::matchesWhole(regex, literal));
  EXPECT_FALSE(Regex::matchesWhole(regex, QStringLiteral("aXb*c(d)[e]$1\\")));
}

TEST(RegexCacheTest, LiteralReplacementWritesDollarsAndBackslashesAsTheyAre) {
  const QString literal = QStringLiteral("$1 costs \\$5\\");
  const auto regex = RegexCache::expression(QStringLiteral("x"));
  EXPECT_EQ(Regex::replacingMatches(regex, QStringLiteral("[x]"), Regex::literalReplacement(literal)),
            QStringLiteral("[") + literal + QStringLiteral("]"));
}

TEST(RegexCacheTest, ManyThreadsGetWorkingExpressionsForTheSamePatterns) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&failures] {
      for (int i = 0; i < 200; ++i) {
        const QString pattern = QStringLiteral("(?i)thread-word-%1").arg(i % 20);
        const auto regex = RegexCache::expression(pattern);
        if (!regex || !Regex::containsMatch(regex, QStringLiteral("a THREAD-WORD-%1 b").arg(i % 20))) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // After the race settles, one entry per pattern remains and is handed out from then on.
  const auto settled = RegexCache::expression(QStringLiteral("(?i)thread-word-3"));
  EXPECT_EQ(settled.get(), RegexCache::expression(QStringLiteral("(?i)thread-word-3")).get());
}

// Each thread reuses one matcher per pattern; a search that runs while that matcher is in use
// (from inside another search over the same pattern) and searches of other texts must each see
// only their own text.
TEST(RegexCacheTest, ReusedMatcherServesNestedSearchesAndNewTextsOnTheirOwnText) {
  const auto words = RegexCache::expression(QStringLiteral("\\b\\w+\\b"));
  ASSERT_NE(words, nullptr);
  const QString outer = QStringLiteral("alpha beta gamma");
  const icu::UnicodeString outerInput = icutext::view(outer);
  const Regex::ScopedMatcher matcher(words, outerInput);
  ASSERT_TRUE(matcher);
  UErrorCode status = U_ZERO_ERROR;
  QStringList seen;
  while (matcher->find(status) && U_SUCCESS(status)) {
    seen.append(outer.mid(matcher->start(status), matcher->end(status) - matcher->start(status)));
    // Same pattern, other text, while the outer search is half way.
    EXPECT_EQ(Regex::allMatches(words, QStringLiteral("x yy")).size(), 2);
    EXPECT_EQ(Regex::replacingMatches(words, QStringLiteral("one two"), QStringLiteral("w")), QStringLiteral("w w"));
  }
  EXPECT_EQ(seen, (QStringList{"alpha", "beta", "gamma"}));

  struct Case {
    const char* text;
    int matches;
  };
  // The kept matcher is set on each new text: a shorter text after a longer one, an empty one.
  const Case cases[] = {{"a b c d e f", 6}, {"zz", 1}, {"", 0}, {"  ", 0}, {"\u00e9t\u00e9 \U0001F600 ok", 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Regex::allMatches(words, QString::fromUtf8(c.text)).size(), c.matches) << c.text;
    EXPECT_EQ(Regex::containsMatch(words, QString::fromUtf8(c.text)), c.matches > 0) << c.text;
  }
}

// A search on another thread builds and keeps that thread's own matcher.
TEST(RegexCacheTest, ReusedMatchersAreKeptPerThread) {
  const auto digits = RegexCache::expression(QStringLiteral("\\d+"));
  ASSERT_NE(digits, nullptr);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        const QString text = QString::number(t) + QStringLiteral(" and ") + QString::number(round);
        if (Regex::replacingMatches(digits, text, QStringLiteral("#")) != QStringLiteral("# and #")) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A thread keeps its last answers by where the pattern's characters lie. Characters that no
// counted reference holds (raw data) may be rewritten in place or freed and used again for
// another pattern: the answer must follow the characters, not the place.
TEST(RegexCacheTest, APatternRewrittenInPlaceIsAnsweredForWhatItNowSays) {
  char16_t characters[] = u"first-word";
  const qsizetype length = static_cast<qsizetype>(std::size(characters)) - 1;
  const auto first = RegexCache::expression(QString::fromRawData(reinterpret_cast<const QChar*>(characters), length));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Regex::containsMatch(first, QStringLiteral("a first-word b")));

  std::copy_n(u"other-word", length, characters);
  const auto other = RegexCache::expression(QString::fromRawData(reinterpret_cast<const QChar*>(characters), length));
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(Regex::containsMatch(other, QStringLiteral("an other-word")));
  EXPECT_FALSE(Regex::containsMatch(other, QStringLiteral("a first-word b")));
  // A pattern built anew each time with the same text, and the same options, is the same entry.
  EXPECT_EQ(RegexCache::expression(QStringLiteral("first-") + QStringLiteral("word")).get(), first.get());
  EXPECT_NE(RegexCache::expression(QStringLiteral("first-word"), UREGEX_CASE_INSENSITIVE).get(), first.get());
}

// Searching only at the places where matches may begin finds what the whole search finds, as
// long as every match begins at one of them; places inside a match are passed over.
TEST(RegexCacheTest, MatchesAtGivenPlacesAreTheWholeSearchsMatches) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<int32_t> places;
  };
  const Case cases[] = {
      // Every position, so every match begins at a place.
      {"(\\w)\\1", "aa bb aaa c", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // The place inside the first match ("aaa" at 6 begins a match of its own at 7) is skipped.
      {"a+", "xaaa aa", {1, 2, 3, 5, 6}},
      // A look-behind reads the text before the place.
      {"(?<=\\d)x", "1x ax 2x", {1, 4, 7}},
      // Empty matches move on by one place.
      {"b*", "abba", {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const auto regex = RegexCache::expression(QString::fromUtf8(c.pattern));
    ASSERT_NE(regex, nullptr) << c.pattern;
    const QString text = QString::fromUtf8(c.text);
    const QList<Regex::RegexMatch> whole = Regex::allMatches(regex, text);
    const QList<Regex::RegexMatch> placed = Regex::allMatchesAt(regex, text, c.places);
    ASSERT_EQ(placed.size(), whole.size()) << c.pattern;
    for (qsizetype i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(placed[i].whole.start, whole[i].whole.start) << c.pattern;
      EXPECT_EQ(placed[i].whole.end, whole[i].whole.end) << c.pattern;
      EXPECT_EQ(placed[i].groups.size(), whole[i].groups.size()) << c.pattern;
    }
  }
  EXPECT_TRUE(Regex::allMatchesAt(RegexCache::expression(QStringLiteral("a")), QStringLiteral("aaa"), {}).isEmpty());
  EXPECT_TRUE(Regex::allMatchesAt(nullptr, QStringLiteral("aaa"), {0}).isEmpty());
}

}  // namespace
}  // namespace pellumar
