#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <thread>

#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {
namespace {

// Words the pass reacts to, and a few it must leave alone, mixed at random.
const QStringList& vocabulary() {
  static const QStringList words = [] {
    QStringList list = WrittenForms::numberWord().split(QLatin1Char('|'));
    list << QStringList{
        "oh",        "point",      "and",        "a",         "an",         "A",          "first",     "twenty-first",
        "thirtieth", "3rd",        "21",         "5",         "12",         "1999",       "1,250",     "12500",
        "5.50",      "0",          "$",          "€",         "£",          "₹",          "¥",         "%",
        "-",         ",",          ".",          ":",         "#",          "dollars",    "dollar",    "bucks",
        "euros",     "rupees",     "yen",        "pounds",    "sterling",   "quid",       "cents",     "percent",
        "per",       "cent",       "kilograms",  "kilos",     "grams",      "kilometers", "per hour",  "meters",
        "litres",    "gigs",       "megabytes",  "gigahertz", "degrees",    "celsius",    "fahrenheit", "miles",
        "feet",      "inches",     "days",       "hours",     "minutes",    "people",     "items",     "times",
        "am",        "pm",         "a m",        "P M",       "a.m.",       "o'clock",    "oclock",    "at",
        "by",        "from",       "until",      "in",        "since",      "to",         "priced",    "costs",
        "the",       "of",         "May",        "may",       "march",      "June",       "flight",    "room",
        "page",      "ID",         "B12",        "TV",        "gate",       "zip",        "twenty-four", "seven",
        "fifty-fifty", "email",    "is",         "john",      "dot",        "com",        "at sign",   "@",
        "example",   "\n",         "hello",      "people",    "thousand",   "million",    "billion",   "zero"};
    return list;
  }();
  return words;
}

// Random sequences never crash the pass, and written forms never grow the text beyond a bound:
// every rewrite is shorter than what was spoken, except digit groups that gain separators.
TEST(WrittenFormsFuzz, RandomSequencesStayBounded) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<qsizetype> pick(0, vocabulary().size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int round = 0; round < 10000; ++round) {
    QStringList words;
    const int count = length(random);
    for (int i = 0; i < count; ++i) words << vocabulary()[pick(random)];
    const QString spoken = words.join(QLatin1Char(' '));
    const QString written = WrittenForms::apply(spoken);
    ASSERT_LE(written.size(), spoken.size() * 3 / 2 + 8) << "«" << spoken.toStdString() << "» became «"
                                                         << written.toStdString() << "»";
    ASSERT_EQ(written.isEmpty(), spoken.isEmpty());
  }
}

// The pass keeps no state of its own: callers on several threads at once get what one caller gets.
TEST(WrittenFormsFuzz, ConcurrentCallersAgreeWithOneCaller) {
  std::mt19937 random(7);
  std::uniform_int_distribution<qsizetype> pick(0, vocabulary().size() - 1);
  std::vector<QString> inputs;
  for (int i = 0; i < 200; ++i) {
    QStringList words;
    for (int w = 0; w < 16; ++w) words << vocabulary()[pick(random)];
    inputs.push_back(words.join(QLatin1Char(' ')));
  }
  std::vector<QString> expected;
  for (const QString& input : inputs) expected.push_back(WrittenForms::apply(input));
  std::vector<std::vector<QString>> results(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&inputs, &results, t] {
      for (const QString& input : inputs) results[t].push_back(WrittenForms::apply(input));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<QString>& result : results) EXPECT_EQ(result, expected);
}

// Caseless matching takes words spelled with a ligature («ﬁrst» for "first"), which no word table
// holds: such an ordinal stays as spoken instead of being counted from a value that is not there.
TEST(WrittenFormsFuzz, AnOrdinalSpelledWithALigatureStaysAsSpoken) {
  for (const QString& spoken : {QStringLiteral("the twenty \uFB01rst and the second"),
                                QStringLiteral("we met on the thirty \uFB01rst, then the second")}) {
    const QString written = WrittenForms::compoundOrdinals(spoken);
    EXPECT_EQ(written, spoken) << written.toStdString();
  }
}

}  // namespace
}  // namespace pellumar
