#include "pellumar/core/text/FormattingChangeCounter.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pellumar
