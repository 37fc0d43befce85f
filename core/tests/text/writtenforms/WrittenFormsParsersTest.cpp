/*
 * Runs the number readers, the decimal and grouping formatters, and the matching helpers beneath
 * the written-form steps on small tables of inputs. Readers answer with an optional, and the rows
 * give refusals as much weight as values, since a phrase that is not one well-formed number must
 * yield nothing rather than a partial reading. Formatters are checked by exact text, so a lost
 * zero or a misplaced comma shows. The matching tests cover what every step relies on: fragments
 * that find the longest word, replacements that read only the original text, and kept state that
 * never leaks from one text or nested search into another.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {
namespace {

using namespace WrittenForms;
using WrittenForms::detail::prefixTree;

// Turns an optional result into plain text, so one comparison covers both a value and a refusal
// and a failure prints readably.
template <typename T>
std::string shown(const std::optional<T>& value) {
  if (!value) return "nothing";
  // The branch must be chosen at compile time: std::to_string has no overload for QString, so an
  // ordinary if would not compile for that type.
  if constexpr (std::is_same_v<T, QString>) {
    return value->toStdString();
  } else {
    return std::to_string(*value);
  }
}

TEST(SpokenNumbers, CardinalReader) {
  // Scales must fall from left to right: "three million two hundred thousand" is 3,000,000 + 200 ×
  // 1,000 = 3,200,000, while "one million two billion" is refused. A scale word needs a number
  // before it, and two units in a row, as in "five five", are no cardinal.
  const std::vector<std::pair<const char*, std::optional<double>>> cases{
      {"one hundred and five", 105},
      {"nineteen hundred", 1900},
      {"three million two hundred thousand", 3200000},
      {"zero", 0},
      {"twenty-one", 21},
      {"Twenty One", 21},
      {"nine hundred ninety nine billion nine hundred ninety nine million", 999999000000.0},
      {"three point one four", 3.14},
      {"two point oh five", 2.05},
      {"five five", std::nullopt},
      {"twenty fifteen", std::nullopt},
      {"hundred", std::nullopt},
      {"thousand", std::nullopt},
      {"one thousand thousand", std::nullopt},
      {"a hundred", std::nullopt},
      {"and", std::nullopt},
      {"", std::nullopt},
      {"oh", std::nullopt},
      {"three point banana", std::nullopt},
      {"one million two billion", std::nullopt},
  };
  for (const auto& [words, expected] : cases) {
    // The doubles are compared exactly, so "three point one four" must give the very double that
    // the literal 3.14 does; a sum of rounded tenths and hundredths could miss it.
    EXPECT_EQ(value(QString::fromUtf8(words)), expected) << "«" << words << "»";
  }
}

TEST(SpokenNumbers, OrdinalsYearsAndCodes) {
  // A tens word takes only a unit ordinal after it: "twenty first" is 20 + 1, but "twenty tenth"
  // is refused instead of becoming 30.
  const std::vector<std::pair<const char*, std::optional<int>>> ordinals{
      {"twenty-first", 21}, {"twenty first", 21}, {"thirty-first", 31}, {"21st", 21}, {"3rd", 3},
      {"thirtieth", 30},    {"twenty tenth", std::nullopt},             {"fifth", 5}, {"banana", std::nullopt}};
  for (const auto& [text, expected] : ordinals) {
    EXPECT_EQ(ordinalValue(QString::fromUtf8(text)), expected) << "«" << text << "»";
  }

  // Two spoken halves join as hundreds and remainder: "nineteen oh five" is 19 × 100 + 5. A good
  // cardinal may still be no year, as "seven" and the digits 999 and 3000 show.
  const std::vector<std::pair<const char*, std::optional<int>>> years{
      {"1999", 1999},           {"999", std::nullopt},          {"3000", std::nullopt},
      {"twenty ten", 2010},     {"nineteen oh five", 1905},     {"nineteen oh banana", std::nullopt},
      {"eighteen hundred", 1800}, {"nineteen ninety nine", 1999}, {"twenty twenty four", 2024},
      {"two thousand and five", 2005}, {"seven", std::nullopt},  {"ten five", std::nullopt}};
  for (const auto& [text, expected] : years) {
    EXPECT_EQ(yearValue(QString::fromUtf8(text)), expected) << "«" << text << "»";
  }

  // Codes set the numbers side by side instead of adding them: "twelve thirty four" is 12 then 34,
  // so 1234. "twenty zero" gives 200, because zero cannot fill the units place of twenty and
  // stands as a digit of its own.
  const std::vector<std::pair<const char*, std::optional<QString>>> codes{
      {"twenty three", QStringLiteral("23")},  {"four hundred five", QStringLiteral("405")},
      {"four oh five", QStringLiteral("405")}, {"one two three", QStringLiteral("123")},
      {"twelve thirty four", QStringLiteral("1234")}, {"twenty zero", QStringLiteral("200")},
      {"five million", std::nullopt},          {"", std::nullopt},
      {"one banana", std::nullopt}};
  for (const auto& [text, expected] : codes) {
    EXPECT_EQ(shown(codeDigits(QString::fromUtf8(text))), shown(expected)) << "«" << text << "»";
  }
}

TEST(SpokenNumbers, Formatting) {
  EXPECT_EQ(formatted(1234.5, true), QStringLiteral("1,234.5"));
  EXPECT_EQ(formatted(1234.5, false), QStringLiteral("1234.5"));
  EXPECT_EQ(formatted(3.0, true), QStringLiteral("3"));
  EXPECT_EQ(formatted(3.14, false), QStringLiteral("3.14"));
  EXPECT_EQ(formatted(999999999999.0, true), QStringLiteral("999,999,999,999"));
  EXPECT_EQ(groupedInteger(QStringLiteral("1234567")), QStringLiteral("1,234,567"));
  // A length that divides by three must not gain a leading comma.
  EXPECT_EQ(groupedInteger(QStringLiteral("123456")), QStringLiteral("123,456"));
  EXPECT_EQ(groupedInteger(QStringLiteral("123")), QStringLiteral("123"));
  // The text is passed along with its value because 1234.5 has already lost the final zero that a
  // written price must keep.
  EXPECT_EQ(formattedAmount(QStringLiteral("1234.50"), 1234.5, true), QStringLiteral("1,234.50"));
  EXPECT_EQ(formattedAmount(QStringLiteral("5.50"), 5.5, true), QStringLiteral("5.50"));
  EXPECT_EQ(formattedAmount(QStringLiteral("1,234.5"), 1234.5, true), QStringLiteral("1,234.5"));
  EXPECT_EQ(formattedAmount(QStringLiteral("1,234.5"), 1234.5, false), QStringLiteral("1234.5"));
  EXPECT_EQ(formattedAmount(QStringLiteral("five"), 5, true), QStringLiteral("5"));
  // Written whole numbers keep every digit, past what a double holds exactly.
  EXPECT_EQ(formattedAmount(QStringLiteral("12345678901234567"), 12345678901234567.0, true),
            QStringLiteral("12,345,678,901,234,567"));
  EXPECT_EQ(formattedAmount(QStringLiteral("007"), 7, false), QStringLiteral("7"));
}

// Amounts are scaled by moving the decimal point, never through a double.
TEST(SpokenNumbers, ExactDecimals) {
  using WrittenForms::detail::amountDecimal;
  using WrittenForms::detail::shiftedDecimal;
  using WrittenForms::detail::writtenDecimal;
  // A positive count moves the point right and pads with zeros, a negative one moves it left: "5"
  // by -2 is "0.05". Zeros that carry no value go at both ends, even for a shift of 0. The last
  // row has twenty digits, more than a signed 64-bit integer holds.
  const std::vector<std::tuple<const char*, int, const char*>> shifts{
      {"2.5", 3, "2500"},      {"1.1", 3, "1100"}, {"1.2345", 3, "1234.5"}, {"2500000000", -9, "2.5"},
      {"0012.500", 0, "12.5"}, {"5", -2, "0.05"},  {"0", 3, "0"},
      {"12345678901234567", 3, "12345678901234567000"}};
  for (const auto& [decimal, places, expected] : shifts) {
    EXPECT_EQ(shiftedDecimal(QString::fromUtf8(decimal), places).toStdString(), expected) << decimal << " " << places;
  }
  EXPECT_EQ(writtenDecimal(QStringLiteral("1234567.25"), true), QStringLiteral("1,234,567.25"));
  EXPECT_EQ(writtenDecimal(QStringLiteral("1234567.25"), false), QStringLiteral("1234567.25"));
  // Grouping commas are dropped here, but the trailing zero stays.
  EXPECT_EQ(shown(amountDecimal(QStringLiteral("1,234.50"))), "1234.50");
  EXPECT_EQ(shown(amountDecimal(QStringLiteral("two point oh five"))), "2.05");
  EXPECT_EQ(shown(amountDecimal(QStringLiteral("nine hundred ninety nine billion"))), "999000000000");
  EXPECT_EQ(shown(amountDecimal(QStringLiteral("1.2.3"))), "nothing");
  EXPECT_EQ(shown(amountDecimal(QStringLiteral("banana"))), "nothing");
}

// The fragments are what every step's pattern is built from: the same text on every call (so
// the regular-expression cache finds it again) and longest words first.
TEST(SpokenNumbers, FragmentsAreStableAndLongestFirst) {
  // Compares addresses: each call must return the same object, not an equal string built anew.
  EXPECT_EQ(&numberWord(), &numberWord());
  const QStringList words = numberWord().split(QLatin1Char('|'));
  EXPECT_EQ(words.size(), 32);
  // An alternation takes the first branch that fits, so "seven" placed earlier would match inside
  // "seventeen" and leave "teen" behind.
  EXPECT_LT(words.indexOf(QStringLiteral("seventeen")), words.indexOf(QStringLiteral("seven")));
  for (qsizetype i = 1; i < words.size(); ++i) EXPECT_GE(words[i - 1].size(), words[i].size());
  EXPECT_TRUE(contains(QStringLiteral("two hundred and five"), QStringLiteral("^") + span() + QStringLiteral("$")));
  EXPECT_TRUE(contains(QStringLiteral("three point one four"), QStringLiteral("^") + span() + QStringLiteral("$")));
  EXPECT_TRUE(contains(QStringLiteral("twenty-first"), QStringLiteral("^") + ordinal() + QStringLiteral("$")));
  EXPECT_TRUE(contains(QStringLiteral("3rd"), QStringLiteral("^") + ordinal() + QStringLiteral("$")));
}

// The steps match number words through a prefix-tree form of the alternation; it must find the
// very same matches as the longest-first alternation, including where a word is a prefix of a
// longer one ("seven", "seventeen", "seventy").
TEST(SpokenNumbers, PrefixTreeMatchesLikeTheAlternation) {
  const QStringList words = numberWord().split(QLatin1Char('|'));
  QStringList samples = words;
  for (const QString& word : words) {
    // For "seven" this adds "seve", "sevens", "SEVEN" and "sevenseven". A shortened word may still
    // hold a shorter one: "sevent", cut from "seventy", must match as "seven".
    samples << word.left(word.size() - 1) << word + QStringLiteral("s") << word.toUpper() << word + word;
  }
  const QString text = samples.join(QStringLiteral(" ")) + QStringLiteral(" seventeenth sixtyfive eightyeight");
  // No word boundaries surround the group, so matches inside longer words count too, and the
  // brackets show where each one ends: "<seventeen>th" differs from "<seven>teenth".
  const auto marked = [&text](const QString& alternation) {
    return replace(text, QStringLiteral("(?i)(") + alternation + QStringLiteral(")"),
                   [](const Groups& g) -> std::optional<QString> { return QStringLiteral("<") + g[1] + QStringLiteral(">"); });
  };
  EXPECT_EQ(marked(prefixTree(words)), marked(numberWord()));
  // The shared "ex" is written once. The optional "ension" is greedy, so "extension" is tried
  // before "ext", just as in longest-first order.
  EXPECT_EQ(prefixTree({"extension", "ext", "exit"}), QStringLiteral("ex(?:t(?:ension)?|it)"));
}

TEST(SpokenNumbers, CountWords) {
  for (const char* word : {"people", "kilos", "chairs", "GB", "metres", "gigs", "Items"}) {
    EXPECT_TRUE(isCountWord(QString::fromUtf8(word))) << word;
  }
  // A final "s" alone does not make a count word.
  for (const char* word : {"is", "glass", "bus", "this", "status", "x1s", "as", "", "tomorrow", "news"}) {
    EXPECT_FALSE(isCountWord(QString::fromUtf8(word))) << word;
  }
}

TEST(WrittenFormsMatching, RewritesEveryMatchOfTheOriginalText) {
  const QString text = QStringLiteral("a1 b22 c333");
  const QString result = replace(text, QStringLiteral("([a-z])(\\d+)"), [](const Groups& g) -> std::optional<QString> {
    // An empty optional leaves the match as it stands, which is why "b22" survives in the result.
    if (g[1] == QLatin1String("b")) return std::nullopt;
    return g[2] + g[1];
  });
  EXPECT_EQ(result, QStringLiteral("1a b22 333c"));
  // Groups that take no part are empty, and a fixed text is used as it stands ("$1" included).
  EXPECT_EQ(replace(text, QStringLiteral("(x)?b"), [](const Groups& g) -> std::optional<QString> {
              return QStringLiteral("[") + g[1] + QStringLiteral("]");
            }),
            QStringLiteral("a1 []22 c333"));
  EXPECT_EQ(replace(text, QStringLiteral("b"), QStringLiteral("$1")), QStringLiteral("a1 $122 c333"));
  // A pattern that does not compile gives the text back unchanged.
  EXPECT_EQ(replace(text, QStringLiteral("(unbalanced"), QStringLiteral("x")), text);
}

// A rewrite may run the written forms again from its callback, over the same pattern.
TEST(WrittenFormsMatching, ARewriteThatSearchesTheSamePatternAgainSeesItsOwnText) {
  const QString pattern = QStringLiteral("\\d+");
  // The callback searches while the outer search is still under way, so the inner one must not
  // disturb its matches. For the first match, "1" becomes "1 9", then "# #", then "<# #>".
  const QString result = replace(QStringLiteral("1 22 333"), pattern, [&pattern](const Groups& g) -> std::optional<QString> {
    return QStringLiteral("<") + replace(g[0] + QStringLiteral(" 9"), pattern, QStringLiteral("#")) + QStringLiteral(">");
  });
  EXPECT_EQ(result, QStringLiteral("<# #> <# #> <# #>"));
}

// The folding of the last text is kept between calls: each answer is the one for its own text,
// whether the next text is the same object, an equal copy, a changed copy of the same length or
// a shorter one.
TEST(WrittenFormsMatching, MentionsAnyAnswersForEachTextAsked) {
  using WrittenForms::detail::mentionsAny;
  QString text = QStringLiteral("Four HUNDRED dollars");
  struct Case {
    QString text;
    const char* alternation;
    bool expected;
  };
  QString changed = text;
  // Editing the copy detaches it from the shared data, so the first text keeps "Four". "Nine" is
  // equally long, so a comparison of lengths alone would take the two texts for the same.
  changed.replace(0, 4, QStringLiteral("Nine"));
  // The order of the rows matters, as each is asked while the folding of the row before may still
  // be kept. Going from the changed copy back to the first text must turn "nine" from found to not
  // found.
  const std::vector<Case> cases{
      {text, "hundred", true},
      {text, "four|nine", true},
      {QString(text), "dollars?", true},
      {changed, "four", false},
      {changed, "nine", true},
      {text, "nine", false},
      {QStringLiteral("Four"), "hundred", false},
      {QString(), "hundred", false},
      {QStringLiteral("STRASSE"), "strasse", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mentionsAny(c.text, QString::fromUtf8(c.alternation)), c.expected) << c.text.toStdString() << " / " << c.alternation;
  }
}

}  // namespace
}  // namespace pellumar
