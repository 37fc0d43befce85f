/*
 * Runs the classifying functions of dictionary terms, learned fixes and suggestions on values
 * built in place, mostly through tables of literal rows. The idea of a number runs through the
 * first two tests: text that is a number or a time is not vocabulary, and a fix between two ways
 * of saying numbers is not learnable. The table loops stream their input into the assertion, so a
 * failing row names itself.
 */
#include "pellumar/core/learning/DictionaryTerm.h"

#include <gtest/gtest.h>

#include "pellumar/core/learning/DictionarySuggestion.h"
#include "pellumar/core/learning/LearnedFix.h"

namespace pellumar {
namespace {

TEST(DictionaryTermTest, NumbersAndTimesAreToldFromWordsThatHoldDigits) {
  struct Row {
    const char* text;
    bool expected;
  };
  // An am or pm marker counts only after digits: "5pm" and "7 am" pass, while "pm" alone and "am
  // 5" fail. Any other letters beside the digits, as in "2nd" or "12 monkeys", make the text
  // words.
  const Row rows[] = {
      {"10:30 pm", true},
      {"10:30 p.m.", true},
      {"7:45 a.m.", true},
      {"7 am", true},
      {"5pm", true},
      {"5PM", true},
      {"3.5%", true},
      {"+1 555-0100", true},
      {"1/2", true},
      {" 42 ", true},
      {"\uFF11\uFF12", true},        // full-width 12
      {"\u0663\u0664", true},        // Arabic-Indic 34
      {"2nd", false},
      {"COVID-19", false},
      {"pm", false},
      {"a.m.", false},
      {"\u00BD", false},             // ½
      {"Room 101", false},
      {"12 monkeys", false},
      {"", false},
      {"   ", false},
      {"Kubernetes", false},
      {"\u4E09", false},             // an ideographic numeral is numeric but no digit
      {"5 pm\n", true},               // the marker before a last line break
      {"12 a.m", true},
      {"1,000", true},
      {"Name123", false},
      {"1 2 3 x", false},
      {"am 5", false},
  };
  // The rows hold non-ASCII characters as UTF-8 bytes. Read as Latin-1, a full-width digit would
  // become three unrelated characters and its row would fail.
  for (const Row& row : rows) {
    EXPECT_EQ(DictionaryTerm::isNumberOrTime(QString::fromUtf8(row.text)), row.expected) << row.text;
  }
  const DictionaryTerm time{QUuid::createUuid(), QStringLiteral("9:15"), CorrectionLanguageScope::all, 0, QDateTime()};
  EXPECT_FALSE(time.isVocabulary());
  // Only the text differs from the entry above, so no other field can explain the opposite answer.
  DictionaryTerm word = time;
  word.text = QStringLiteral("Pellumar");
  EXPECT_TRUE(word.isVocabulary());
}

TEST(DictionaryTermTest, FixesAboutNumbersAreNotLearnable) {
  struct Row {
    const char* source;
    const char* replacement;
    bool expected;
  };
  // A number word on one side is no obstacle when the other side is an ordinary word: "to" to
  // "two" stays learnable, "five" to "four" does not. An empty source is a pure addition and is
  // judged by its replacement alone.
  const Row rows[] = {
      {"to", "two", true},
      {"two", "too", true},
      {"forty", "fourty", true},
      {"", "Kubernetes", true},
      {"", "2025", false},
      {"five", "four", false},
      {"twenty", "20", false},
      {"two thousand", "2000", false},
      {"twenty five", "25", false},
      {"twenty-five", "quarter past six", false},
      {"Five,", "half past", false},
      {"a quarter", "quarter", true},
      {"two thousand and five", "two thousand", true},
      {"10:30", "ten thirty", false},
      {"ten", "ten o'clock", false},
  };
  for (const Row& row : rows) {
    const LearnedFix fix{QString::fromUtf8(row.source), QString::fromUtf8(row.replacement)};
    EXPECT_EQ(fix.isLearnable(), row.expected) << row.source << " -> " << row.replacement;
  }
}

TEST(DictionaryTermTest, FixesAreEqualOnlyWithTheSameLetterCase) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((LearnedFix{"cube control", "kubectl"}), (LearnedFix{"cube control", "kubectl"}));
  EXPECT_NE((LearnedFix{"cube control", "kubectl"}), (LearnedFix{"Cube control", "kubectl"}));
  // Equal fixes must hash alike, or a QSet would hold duplicates and miss lookups.
  EXPECT_EQ(qHash(LearnedFix{"a", "b"}), qHash(LearnedFix{"a", "b"}));
}

TEST(DictionaryTermTest, SuggestionReasonsAndPlainWords) {
  using Reason = DictionarySuggestion::Reason;
  // The stored text is not always the enumerator's name: repeatedCorrection is written as "edit",
  // so both directions are checked against literals.
  const std::pair<Reason, const char*> reasons[] = {
      {Reason::history, "history"}, {Reason::repeatedCorrection, "edit"}, {Reason::pasted, "pasted"}};
  for (const auto& [reason, raw] : reasons) {
    EXPECT_EQ(DictionarySuggestion::toString(reason), QLatin1String(raw));
    EXPECT_EQ(DictionarySuggestion::reasonFromString(QLatin1String(raw)), reason);
  }
  // Parsing is exact. An enumerator's name, another letter case and the empty text all give no
  // reason.
  for (const char* other : {"repeatedCorrection", "History", ""})
    EXPECT_FALSE(DictionarySuggestion::reasonFromString(other)) << other;
  // An empty second field makes the suggestion a plain word; with "cube control" there, it is a
  // replacement.
  EXPECT_TRUE((DictionarySuggestion{QUuid::createUuid(), "", "Pellumar", Reason::history, 3}).isWord());
  EXPECT_FALSE((DictionarySuggestion{QUuid::createUuid(), "cube control", "kubectl", Reason::pasted, 1}).isWord());
}

}  // namespace
}  // namespace pellumar
