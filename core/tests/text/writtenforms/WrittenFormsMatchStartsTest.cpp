#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <random>

#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {
namespace {

using namespace WrittenForms;
using namespace WrittenForms::detail;

// Patterns of the shape the amount steps search with: a run of amount words up to a currency, a
// unit, "percent" or "point".
struct AnchoredPattern {
  const char* name;
  QString pattern;
  QString alternation;
};

const QString& amount() {
  static const QString fragment = QStringLiteral("(?:\\d[\\d,]{0,%1}(?:\\.\\d{1,%1})?|").arg(digitRunCharacters) +
                                  runStart() + span() + QStringLiteral(")");
  return fragment;
}

const std::vector<AnchoredPattern>& patterns() {
  static const std::vector<AnchoredPattern> all{
      {"unit", QStringLiteral("(?i)\\b(?<![\\w.])(") + amount() + QStringLiteral(")\\s+(?:kilograms?|kilos?|kgs?)\\b"),
       QStringLiteral("kilograms?|kilos?|kgs?")},
      {"cents",
       QStringLiteral("(?i)\\b(?<![$€£₹¥\\w])(a|an|") + amount() +
           QStringLiteral(")\\s+(?:dollars?|bucks?)\\s+(?:and\\s+)?(") + span() + QStringLiteral("|\\d{1,2})(?![\\w-])"),
       QStringLiteral("dollars?|bucks?")},
      {"scaled amount",
       QStringLiteral("(?i)\\b(?<![$€£₹¥\\w])(") + amount() +
           QStringLiteral(")(?:\\s+(thousand|million|billion))?\\s+(?:euros?)\\b(?:\\s+and\\s+(") + amount() +
           QStringLiteral(")\\s+cents?\\b)?"),
       QStringLiteral("euros?")},
      {"percent", QStringLiteral("(?i)\\b(?<![\\w.])(") + amount() + QStringLiteral(")\\s*(?:percent\\b|%)"),
       QStringLiteral("percent|%")},
      {"decimal",
       QStringLiteral("(?i)\\b(?<![\\w.])") + runStart() + QStringLiteral("(") + wordRun() +
           QStringLiteral(")\\s+point\\s+(") + digitWord() + QStringLiteral(")\\b"),
       QStringLiteral("point")},
  };
  return all;
}

// Each match written out with its groups, so that a match found at another place, or cut
// shorter, shows in the text.
std::optional<QString> marked(const Groups& groups) { return QLatin1Char('<') + groups.join(QLatin1Char('|')) + QLatin1Char('>'); }

// Patterns of the shape the number-word steps search with: a match begins with an amount word.
const std::vector<AnchoredPattern>& wordLedPatterns() {
  static const std::vector<AnchoredPattern> all{
      {"cardinal", QStringLiteral("(?i)\\b(?<![\\w.$€£₹¥-])") + runStart() + QStringLiteral("(") + span() +
                       QStringLiteral(")(?![\\w-])"), {}},
      {"ordinal", QStringLiteral("(?i)(?<![\\w.$€£₹¥-])(?:(an?)\\s+)?\\b") + runStart() + QStringLiteral("(") + wordRun() +
                      QStringLiteral(")[\\s-]+(first|second|third)\\b(?![\\w-])"), {}},
      {"digit run", QStringLiteral("(?i)\\b(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)"
                                   "(?:[\\s,-]+(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)){2,}\\b"), {}},
  };
  return all;
}

void expectSameAsWholeSearch(const QString& text) {
  for (const AnchoredPattern& anchored : patterns()) {
    ASSERT_EQ(replaceAmountsBefore(text, anchored.pattern, anchored.alternation, marked),
              replace(text, anchored.pattern, marked))
        << anchored.name << " in «" << text.toStdString() << "»";
  }
  for (const AnchoredPattern& led : wordLedPatterns()) {
    ASSERT_EQ(replaceFromAmountWords(text, led.pattern, marked), replace(text, led.pattern, marked))
        << led.name << " in «" << text.toStdString() << "»";
  }
  // A match that begins with a literal: a preposition, a month in any case but one.
  static const QString preposition = QStringLiteral("(?i)\\b(?=(?:at|by|to|from)\\s)(at|by|to|from)\\s+(") + span() +
                                     QStringLiteral(")\\b");
  ASSERT_EQ(replaceFromLiterals(text, preposition, QStringLiteral("at|by|to|from"), marked),
            replace(text, preposition, marked))
      << "preposition in «" << text.toStdString() << "»";
  static const QString month = QStringLiteral("\\b((?:(?i:March|June)|May))\\s+(") + span() + QStringLiteral(")\\b");
  ASSERT_EQ(replaceFromLiterals(text, month, QStringLiteral("March|June|May"), marked), replace(text, month, marked))
      << "month in «" << text.toStdString() << "»";
  // A match that begins with a digit wherever it stands, or with a number word on its own.
  static const QString meridiem = QStringLiteral("(?i)(\\d|\\b(?:") + numberWordPattern() +
                                  QStringLiteral("))\\s+([ap])\\s?m\\b(?!\\.)");
  ASSERT_EQ(replaceFromDigitsOrAmountWords(text, meridiem, marked), replace(text, meridiem, marked))
      << "meridiem in «" << text.toStdString() << "»";
  // A match that begins with a literal or a digit: a day of the month.
  static const QString day = QStringLiteral("(?i)\\b(?:the\\s+)?(") + ordinal() + QStringLiteral(")\\s+of\\s+(march|may)\\b");
  static const QString dayStarts = [] {
    QStringList words{QStringLiteral("the")};
    for (const auto& [word, number] : tensWords()) words.append(word);
    for (const auto& [word, number] : ordinalWords()) words.append(word);
    return words.join(QLatin1Char('|'));
  }();
  ASSERT_EQ(replaceFromLiteralsOrCharacters(text, day, dayStarts, isDecimalDigit, marked),
            replace(text, day, marked))
      << "day in «" << text.toStdString() << "»";
}

// Texts where a run of amount words is hard to read back from its unit: words glued to the unit,
// brackets and other marks before an amount, hyphens, digits with commas and points, digits of
// other scripts, the long s and the Kelvin sign that fold to letters of number words, letters
// that fold to more than one (the whole text is searched then), a surrogate pair, a literal
// inside another word, and runs that reach back past an earlier unit.
TEST(WrittenFormsMatchStarts, MatchesAsTheWholeTextSearchDoes) {
  const QStringList texts{
      "five kilograms and twenty-five kilos",
      "fivepercent and 5% and 5 % and twenty five percent",
      "(five kilos) [two kg] \"three kgs\"",
      "1,250.50 kg, 1,,2 kg, 3. kg, .5 kg, 5, kg",
      "a dollar and fifty cents, an euro, a dollars fifty",
      "two million euros and five cents, 2.5 thousand euros",
      "one point five point six point seven point eight",
      "\u0665\u0660 percent, \uff15 percent",
      "\u017Fix kilos, \u017Feven kg, twenty-\u017Fix percent, \u212A kg",
      "\uFB01ve kilos and \uFB01fty percent",
      "stra\u00DFe five kilos",
      "\U0001D7D3 kg five kg",
      "five\u0301 kilos, \u00E9five kilos, five\u200Dkilos, _five kilos",
      "backgammon kg skg five backgammon",
      "nine ninety nine ninety nine and nine hundred kilos",
      "and and and five and kilos",
      "five\tkilos five\u00A0kilos five\u2028kilos five\u3000kilos",
      "one-two-three-four percent, one - two percent, twenty--one kg",
      "kilos five kilos kilos five",
      "Five KILOS, FIVE Percent, One Point Five, TWO DOLLARS AND FIFTY",
      "point five percent, five point, point point five",
      "a twenty first, an thirty second, twenty-third, (twenty first), x-twenty first",
      "five five five one two three four, 5five five five, five,five,five, oh oh seven",
      "at five, By twenty one, that five, x5 pm, a5 p m, five am, fivepm, five a.m., 12 pm, \u0665 pm",
      "MARCH five, march twenty, may five, May five, June the, mayfive, Junes five",
      "the first of march, THE twenty-first of May, 3rd of march, x3 of may, \u0663 of march, thirty second of may",
      "",
  };
  for (const QString& text : texts) expectSameAsWholeSearch(text);
}

// The same over random sequences of the words the patterns read and the marks between them.
TEST(WrittenFormsMatchStarts, MatchesAsTheWholeTextSearchDoesOnRandomText) {
  const QStringList words = numberWord().split(QLatin1Char('|')) +
                            QStringList{"and",  "point", "oh",     "a",      "an",     "kilos",  "kg",     "percent",
                                        "%",    "euros", "dollar", "bucks",  "cents",  "thousand", "5",    "1,250",
                                        "2.5",  "-",     ",",      ".",      "(",      "the",    "first",  "\u017Fix",
                                        "\u0665", "fivekilos", "\n", "five-", "-five", "$",      "at",
                                        "by",   "to",    "from",   "pm",     "a",      "m",      "May",    "march",
                                        "of",   "the",   "first",  "3rd",    "second"};
  const QStringList glue{" ", " ", " ", "", "-", ", ", "  "};
  std::mt19937 random(20261219);
  std::uniform_int_distribution<qsizetype> word(0, words.size() - 1);
  std::uniform_int_distribution<qsizetype> joint(0, glue.size() - 1);
  std::uniform_int_distribution<int> length(1, 30);
  for (int round = 0; round < 3000; ++round) {
    QString text;
    const int count = length(random);
    for (int i = 0; i < count; ++i) text += words[word(random)] + glue[joint(random)];
    expectSameAsWholeSearch(text);
  }
}

// The places are the first character of each amount word before a literal, and none elsewhere.
TEST(WrittenFormsMatchStarts, PlacesAreTheWordsOfTheRunBeforeEachLiteral) {
  const std::optional<std::vector<int32_t>> places =
      amountStartsBefore(QStringLiteral("so two hundred and five kilos of rice, 1,250 kg"), QStringLiteral("kilos?|kgs?"));
  ASSERT_TRUE(places.has_value());
  EXPECT_EQ(*places, (std::vector<int32_t>{3, 7, 15, 19, 39, 41}));
  EXPECT_EQ(amountStartsBefore(QStringLiteral("\uFB01ve kilos"), QStringLiteral("kilos?")), std::nullopt);
  EXPECT_EQ(amountStartsBefore(QStringLiteral("no units here"), QStringLiteral("kilos?")), std::vector<int32_t>{});
  EXPECT_EQ(amountWordStarts(QStringLiteral("A fivefold 12 (two)-three one2")), (std::vector<int32_t>{0, 11, 15, 20}));
  EXPECT_EQ(digitOrAmountWordStarts(QStringLiteral("A fivefold 12 (two)-three one2")),
            (std::vector<int32_t>{0, 11, 12, 15, 20, 29}));
  EXPECT_EQ(literalStarts(QStringLiteral("At that bat"), QStringLiteral("at|by")), (std::vector<int32_t>{0, 5, 9}));
}

// The steps keep the last text they read only while a pass holds a scope for it: once the pass is
// over, none of the dictated text stays on the thread for the next one, and within a scope a kept
// reading answers as a fresh one.
TEST(WrittenFormsKeptReadings, NoDictatedTextStaysOnTheThreadOnceThePassEnds) {
  const QString spoken = QStringLiteral("the hotel costs four hundred and fifty dollars a night, room four oh five");
  const QString other = QStringLiteral("twenty five kilos of rice");
  const std::optional<std::vector<int32_t>> fresh = amountWordStarts(spoken);
  ASSERT_TRUE(fresh.has_value());
  ASSERT_FALSE(fresh->empty());
  EXPECT_EQ(KeptReadings::keptCharacters(), 0) << "a reading outside every scope was kept";

  ASSERT_NE(WrittenForms::apply(spoken), spoken);
  EXPECT_EQ(KeptReadings::keptCharacters(), 0) << "the written forms kept the text past their pass";
  {
    const WrittenForms::KeptResults dictation;
    (void)WrittenForms::apply(spoken);
    EXPECT_EQ(KeptReadings::keptCharacters(), 0) << "the text was kept past the pass that read it";
  }

  {
    const KeptReadings outer;
    EXPECT_EQ(amountWordStarts(spoken), fresh);
    EXPECT_TRUE(mentionsNumberWord(spoken));
    EXPECT_GT(KeptReadings::keptCharacters(), 0) << "nothing is kept for the steps that ask again";
    {
      const KeptReadings inner;
      EXPECT_EQ(amountWordStarts(other), (std::vector<int32_t>{0, 7}));
      EXPECT_EQ(amountWordStarts(spoken), fresh);
    }
    EXPECT_GT(KeptReadings::keptCharacters(), 0) << "an inner scope's end let go of the outer one's";
    EXPECT_EQ(amountWordStarts(spoken), fresh);
  }
  EXPECT_EQ(KeptReadings::keptCharacters(), 0);
}

}  // namespace
}  // namespace pellumar
