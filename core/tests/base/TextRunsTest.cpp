#include "base/TextRuns.h"

#include <gtest/gtest.h>

#include <vector>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

// Every code point once, each after a letter and before `after`, and the surrogate halves on their
// own: a character the walk reads differently from the pattern engine moves a run's edge.
QString everyCharacter(QChar after) {
  QString text;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    text += QLatin1Char('a');
    if (c >= 0xD800 && c <= 0xDFFF) {
      text += QChar(static_cast<char16_t>(c));
    } else {
      text += QString::fromUcs4(&c, 1);
    }
    text += after;
  }
  return text;
}

std::vector<std::pair<qsizetype, qsizetype>> spans(const QList<Regex::RegexSpan>& runs) {
  std::vector<std::pair<qsizetype, qsizetype>> result;
  for (const Regex::RegexSpan& run : runs) result.emplace_back(run.start, run.end);
  return result;
}

std::vector<std::pair<qsizetype, qsizetype>> patternSpans(const QString& pattern, const QString& text) {
  std::vector<std::pair<qsizetype, qsizetype>> result;
  for (const Regex::RegexMatch& match : Regex::allMatches(RegexCache::expression(pattern), text)) {
    result.emplace_back(match.whole.start, match.whole.end);
  }
  return result;
}

TEST(TextRunsTest, FindTheRunsThePatternsFindForEveryCharacter) {
  // Blanks between the characters keep each run short enough for the pattern engine's stack.
  const QString blanked = everyCharacter(QLatin1Char(' '));
  EXPECT_TRUE(spans(textruns::nonBlankRuns(blanked)) == patternSpans(QStringLiteral("\\S+"), blanked));
  const QString marked = everyCharacter(QLatin1Char('+'));
  EXPECT_TRUE(spans(textruns::wordBlankOtherRuns(marked)) ==
              patternSpans(QStringLiteral("[\\p{L}\\p{M}\\p{N}_]+|\\s+|[^\\p{L}\\p{M}\\p{N}_\\s]"), marked));
}

TEST(TextRunsTest, SplitsAtBlanksOfEveryKind) {
  struct Case {
    const char* text;
    std::vector<std::pair<qsizetype, qsizetype>> nonBlank;
    std::vector<std::pair<qsizetype, qsizetype>> tokens;
  };
  const Case cases[] = {
      {"", {}, {}},
      {"  ", {}, {{0, 2}}},
      {"ab cd", {{0, 2}, {3, 5}}, {{0, 2}, {2, 3}, {3, 5}}},
      // No-break space, tab and next line are blanks; a period and a dash stand alone.
      {"a\xC2\xA0" "b\t\xC2\x85" "c.-", {{0, 1}, {2, 3}, {5, 8}}, {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {5, 6}, {6, 7}, {7, 8}}},
      // A combining accent and an underscore stay in their word; an emoji is one character of two units.
      {"e\xCC\x81_1 \xF0\x9F\x98\x80!", {{0, 4}, {5, 8}}, {{0, 4}, {4, 5}, {5, 7}, {7, 8}}},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_TRUE(spans(textruns::nonBlankRuns(text)) == c.nonBlank) << c.text;
    EXPECT_TRUE(spans(textruns::wordBlankOtherRuns(text)) == c.tokens) << c.text;
  }
}

// Words joined by a blank of another script than Latin are still two words.
TEST(TextRunsTest, SeparatesWordsAtTheBlanksOfEveryScript) {
  for (const char16_t blank : {u' ', u'\t', u'\n', u'\u00A0', u'\u2003', u'\u202F', u'\u3000', u'\u2028', u'\u2029'}) {
    const QString text = QStringLiteral("one") + QChar(blank) + QStringLiteral("two") + QChar(blank) + QChar(blank);
    EXPECT_EQ(textruns::blankSeparatedWords(text), (QStringList{QStringLiteral("one"), QStringLiteral("two")}))
        << int(blank);
  }
  EXPECT_EQ(textruns::blankSeparatedWords(QString()), QStringList());
  EXPECT_EQ(textruns::blankSeparatedWords(QStringLiteral("one-two\u200Bthree")), QStringList{QStringLiteral("one-two\u200Bthree")});
}

TEST(TextRunsTest, StopsAtTheLimitOfRuns) {
  EXPECT_TRUE(spans(textruns::wordBlankOtherRuns(QStringLiteral("a b c"), 2)) ==
              (std::vector<std::pair<qsizetype, qsizetype>>{{0, 1}, {1, 2}}));
}

}  // namespace
}  // namespace pellumar
