#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <random>

#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {
namespace {

// `apply` runs the steps sentence by sentence and takes sentences it has worked out before from the
// kept results. These tests hold the steps to what that needs: over a whole text, they give what
// they give over each of its sentences.

QStringList sentencesOf(const QString& text) {
  QStringList sentences;
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype end = WrittenForms::sentenceEnd(text, start + 1);
    sentences.append(text.mid(start, end - start));
    start = end;
  }
  return sentences;
}

QString stepsBySentence(const QString& text) {
  QString joined;
  for (const QString& sentence : sentencesOf(text)) joined += WrittenForms::steps(sentence);
  return joined;
}

TEST(WrittenFormsSentences, ASentenceEndsAfterAMarkAndBeforeABlank) {
  const std::vector<std::pair<QString, QStringList>> rows{
      {"One. Two? Three! Four", {"One.", " Two?", " Three!", " Four"}},
      {"at 10 a.m.\nthen 5.50 dollars", {"at 10 a.m.", "\nthen 5.50 dollars"}},
      {"a.m. and 2.5 and e.g.\tso", {"a.m.", " and 2.5 and e.g.", "\tso"}},
      {"no mark here", {"no mark here"}},
      {"ends here.", {"ends here."}},
      {". starts with a mark", {".", " starts with a mark"}},
      {"twice..  spaced", {"twice..", "  spaced"}},
      {"", {}},
  };
  for (const auto& [text, sentences] : rows) EXPECT_EQ(sentencesOf(text), sentences) << text.toStdString();
}

// Each row puts a sentence end where a step would otherwise read across it: a time, an amount
// and its currency, a decimal, a date, a year, a phone number, an ordinal or a code split by a
// mark and a blank.
TEST(WrittenFormsSentences, StepsAcrossASentenceEndAreTheStepsOfEachSentence) {
  const QStringList texts{
      "we meet at ten. Thirty people came",   "we left at ten a.m. Twenty people stayed",
      "ten o'clock. Sharp at five p m. Then six", "the price is five. Dollars are cheap",
      "five dollars. And fifty cents",        "it costs 5. 50 dollars more and $ 5. 000",
      "three point? One four",                "two hundred! And five",
      "a. Hundred and five",                  "twenty. First of May",
      "the twenty first. Of May we rest",     "we march. Five miles later",
      "in. Two thousand ten we moved",        "from 1990. To two thousand ten",
      "twenty-four. Seven days",              "call five five five. One two three four",
      "room. Four oh five",                   "room four oh five. Five people",
      "one.\nTwo thousand",                   "per. Cent",
      "ninety nine. Percent",                 "five. Kilograms",
      "the fifth. Of May twenty people",      "it is 2.\t5 percent",
  };
  for (const QString& text : texts) {
    ASSERT_GT(sentencesOf(text).size(), 1) << text.toStdString();
    EXPECT_EQ(stepsBySentence(text).toStdString(), WrittenForms::steps(text).toStdString()) << text.toStdString();
  }
}

// Random texts of the words the steps react to, with marks and blanks among them.
TEST(WrittenFormsSentences, RandomTextsGiveTheSameStepsSentenceBySentence) {
  const QStringList vocabulary = QStringLiteral(
      "one two three four five six seven eight nine ten twelve twenty thirty fifty hundred thousand million "
      "oh point and a an A first twenty-first fifth 3rd 21 5 12 1999 1,250 5.50 $ € % - , . ? ! : # dollars bucks "
      "euros cents percent per cent kilograms kilos grams meters gigs degrees celsius miles feet days hours people "
      "times am pm a m P M a.m. p.m. o'clock at by from until in to costs the of May may march March June flight "
      "room page B12 gate twenty-four fifty-fifty seven five. ten. twenty. pm. a.m. 5. dollars. March. first. "
      "point. and. hundred. 2. one? five! oh.")
                                        .split(QLatin1Char(' '));
  const QStringList blanks{" ", " ", " ", " ", "\n", "\t", "  "};
  std::mt19937 random(20260301);
  std::uniform_int_distribution<qsizetype> pick(0, vocabulary.size() - 1);
  std::uniform_int_distribution<qsizetype> blank(0, blanks.size() - 1);
  std::uniform_int_distribution<int> length(2, 30);
  int split = 0;
  for (int round = 0; round < 2500; ++round) {
    QString text = vocabulary[pick(random)];
    for (int i = length(random); i > 0; --i) text += blanks[blank(random)] + vocabulary[pick(random)];
    if (sentencesOf(text).size() > 1) ++split;
    ASSERT_EQ(stepsBySentence(text).toStdString(), WrittenForms::steps(text).toStdString()) << text.toStdString();
  }
  EXPECT_GT(split, 1250);
}

}  // namespace
}  // namespace pellumar
