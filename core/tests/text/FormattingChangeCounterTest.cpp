#include "pellumar/core/text/FormattingChangeCounter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <random>
#include <vector>

namespace pellumar {
namespace {

struct SpanCase {
  const char* before;
  const char* after;
  int spans;
};

TEST(FormattingChangeCounterTest, CountsEachRunOfChangedTokensOnce) {
  const SpanCase cases[] = {
      {"same text", "same text", 0},
      {"", "", 0},
      {"hello world", "Hello world", 1},             // one replaced word
      {"a b c", "A b C", 2},                           // two changes with an unchanged token between
      {"hello world", "hello world.", 1},            // a pure insertion
      {"um hello world", "hello world", 1},          // a pure deletion (the word and its space)
      {"one two", "one\ntwo", 1},                     // a changed space is a change too
      {"first second third", "First, second third.", 2},
      {"", "Something new", 1},
  };
  for (const auto& c : cases) {
    const auto spans = FormattingChangeCounter::changedSpanCount(QString::fromUtf8(c.before), QString::fromUtf8(c.after));
    ASSERT_TRUE(spans.has_value()) << c.before << " -> " << c.after;
    EXPECT_EQ(*spans, c.spans) << c.before << " -> " << c.after;
  }
}

// What a dictation's formatting typically does to it, each with the spans a reader would see.
TEST(FormattingChangeCounterTest, CountsTheChangesTheFormattingPassMakes) {
  const SpanCase cases[] = {
      {"i think so", "I think so.", 2},  // the first word replaced, a full stop added at the end
      {"a b c", "a x c", 1},
      {"a b c", "x b y", 2},
      {"see you tomorrow", "see you tomorrow.", 1},
      {"one two three", "one, two, three.", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormattingChangeCounter::changedSpanCount(QString::fromUtf8(c.before), QString::fromUtf8(c.after)), c.spans)
        << c.before << " -> " << c.after;
  }
}

// Just past the limits on either side: 65,537 UTF-16 units, or "a " 513 times (1,026 tokens).
TEST(FormattingChangeCounterTest, GivesNoCountJustPastEitherLimit) {
  const QString tooLong(FormattingChangeCounter::maximumLength + 1, QLatin1Char('x'));
  const QString longest(FormattingChangeCounter::maximumLength, QLatin1Char('x'));
  const QString tooManyTokens = QStringLiteral("a ").repeated(513);
  const QString mostTokens = QStringLiteral("a ").repeated(512);  // 1,024 tokens
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(tooLong, QStringLiteral("x")), std::nullopt);
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(QStringLiteral("x"), tooLong), std::nullopt);
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(tooManyTokens, QStringLiteral("a")), std::nullopt);
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(QStringLiteral("a"), tooManyTokens), std::nullopt);
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(longest, longest + QStringLiteral(".")), std::nullopt)
      << "the longer side is past the limit";
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(longest, QStringLiteral("x")), 1);
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(mostTokens, mostTokens.chopped(1) + QStringLiteral(".")), 1);
}

TEST(FormattingChangeCounterTest, RefusesTextsTooLargeToCompare) {
  const QString manyTokens = QStringLiteral("a ").repeated(600);  // 1,200 tokens
  const QString tooLong(FormattingChangeCounter::maximumLength + 1, QLatin1Char('x'));
  EXPECT_FALSE(FormattingChangeCounter::changedSpanCount(manyTokens, QStringLiteral("a")).has_value());
  EXPECT_FALSE(FormattingChangeCounter::changedSpanCount(QStringLiteral("a"), manyTokens).has_value());
  EXPECT_FALSE(FormattingChangeCounter::changedSpanCount(tooLong, QStringLiteral("x")).has_value());
  // Equal texts need no comparison, however large.
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(manyTokens, manyTokens), 0);
  // 1,023 tokens on each side, just within the limit: still compared.
  const QString atTheLimit = QStringLiteral("a ").repeated(511) + QStringLiteral("a");
  EXPECT_EQ(FormattingChangeCounter::changedSpanCount(atTheLimit, atTheLimit.chopped(1) + QStringLiteral("b")), 1);
}

// The span count from the plain table of common lengths, one entry per pair of suffixes: what
// the counter must give, whatever way it works the lengths out.
int spansByFullTable(const QString& before, const QString& after) {
  static const QRegularExpression token(QStringLiteral("[\\p{L}\\p{M}\\p{N}_]+|\\s+|[^\\p{L}\\p{M}\\p{N}_\\s]"));
  const auto split = [](const QString& text) {
    QStringList tokens;
    for (auto it = token.globalMatch(text); it.hasNext();) tokens.append(it.next().captured());
    return tokens;
  };
  const QStringList x = split(before);
  const QStringList y = split(after);
  const qsizetype n = x.size();
  const qsizetype m = y.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (qsizetype i = n - 1; i >= 0; --i) {
    for (qsizetype j = m - 1; j >= 0; --j) {
      common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<bool> removed(n, true);
  std::vector<bool> inserted(m, true);
  for (qsizetype i = 0, j = 0; i < n && j < m;) {
    if (x[i] == y[j]) {
      removed[i++] = false;
      inserted[j++] = false;
    } else if (common[i + 1][j] >= common[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  int spans = 0;
  for (qsizetype i = 0, j = 0; i < n || j < m;) {
    if ((i < n && removed[i]) || (j < m && inserted[j])) {
      ++spans;
      while (i < n && removed[i]) ++i;
      while (j < m && inserted[j]) ++j;
    } else {
      ++i;
      ++j;
    }
  }
  return spans;
}

// Few distinct tokens make many equally long common subsequences, where a wrong length anywhere
// in the table sends the walk another way; lengths around 64 tokens cross a word of the bit rows.
TEST(FormattingChangeCounterTest, CountsAsTheFullTableOfCommonLengthsDoes) {
  const QStringList pieces{"a", "b", "c", " ", " ", ",", ".", "\n", "A"};
  std::mt19937 random(20261217);
  std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 300);
  const auto text = [&](int tokens) {
    QString result;
    for (int i = 0; i < tokens; ++i) result += pieces[pick(random)];
    return result;
  };
  for (int round = 0; round < 400; ++round) {
    const QString before = text(length(random));
    // Half the pairs are edits of the same text, as the formatting pass makes them.
    QString after = text(length(random));
    if (round % 2 == 0) {
      after = before;
      std::uniform_int_distribution<qsizetype> at(0, std::max<qsizetype>(after.size() - 1, 0));
      for (int edit = 0; edit < 5 && !after.isEmpty(); ++edit) after.replace(at(random) % after.size(), 1, pieces[pick(random)]);
    }
    const auto spans = FormattingChangeCounter::changedSpanCount(before, after);
    ASSERT_TRUE(spans.has_value());
    ASSERT_EQ(*spans, spansByFullTable(before, after)) << before.toStdString() << " -> " << after.toStdString();
  }
}

}  // namespace
}  // namespace pellumar
