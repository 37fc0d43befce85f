/*
 * Checks where paragraph breaks are put into English text and, just as much, where a text must
 * come back untouched. The helpers build sentences of a known word count, so a test can sit
 * exactly at a limit or just beside it. Expected texts come from the same helpers, so a single
 * changed blank or capital fails the comparison.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QStringList>

#include "pellumar/core/text/formatting/ParagraphRules.h"

namespace pellumar {
namespace {

// A sentence of exactly `words` words ending in a full stop, its first word capitalised.
QString sentence(const QString& topic, int words) {
  // The topic counts as the first word, so the loop adds words - 1 more; a topic of two words
  // would make the count one too high.
  QStringList list{topic};
  for (int i = 1; i < words; ++i) list.append(QStringLiteral("word"));
  return list.join(QLatin1Char(' ')) + QLatin1Char('.');
}

QString sentences(const QStringList& openings, int wordsEach) {
  QStringList result;
  for (const QString& opening : openings) result.append(sentence(opening, wordsEach));
  return result.join(QLatin1Char(' '));
}

TEST(ParagraphRules, TwelvePlainSentencesMakeParagraphsOfFiveFiveAndTwo) {
  // 12 sentences of 6 words give 72 words, past the threshold of 60, and no opener among them
  // could cause a break of its own.
  QStringList openings;
  for (int i = 0; i < 12; ++i) openings.append(QStringLiteral("Point"));
  const QString text = sentences(openings, 6);
  const QStringList paragraphs = ParagraphRules::apply(text, "en-US").split(QStringLiteral("\n\n"));
  ASSERT_EQ(paragraphs.size(), 3);
  EXPECT_EQ(paragraphs.at(0), sentences(openings.mid(0, 5), 6));
  EXPECT_EQ(paragraphs.at(2), sentences(openings.mid(0, 2), 6));
}

TEST(ParagraphRules, SixtyWordsIsTheThreshold) {
  // 59 words: three sentences of 19 and a transition of 2.
  const QString short59 = sentence("Alpha", 19) + " " + sentence("Beta", 19) + " " + sentence("Gamma", 19) + " Also done.";
  EXPECT_EQ(ParagraphRules::apply(short59, "en"), short59);
  const QString long60 = sentence("Alpha", 19) + " " + sentence("Beta", 19) + " " + sentence("Gamma", 19) + " Also done now.";
  EXPECT_EQ(ParagraphRules::apply(long60, "en"),
            sentence("Alpha", 19) + " " + sentence("Beta", 19) + " " + sentence("Gamma", 19) + "\n\nAlso done now.");
}

TEST(ParagraphRules, GreetingTransitionAndSignOffBreak) {
  const QString body = sentences({"Point", "Point", "Point"}, 15);
  // 6 + 45 + 6 + 3 words make exactly 60, so shortening any part by a word would leave the text
  // below the threshold and unbroken.
  const QString text = "Hi Sam, thanks for the update. " + body + " Moving on, the budget is fine. Best regards, Sam";
  EXPECT_EQ(ParagraphRules::apply(text, "en"),
            "Hi Sam,\n\nThanks for the update. " + body + "\n\nMoving on, the budget is fine.\n\nBest regards, Sam");
}

TEST(ParagraphRules, LeavesTextAloneWhereNoRuleApplies) {
  // Three sentences of 20 words: each row below has at least 60 words, so its length is not what
  // keeps it whole.
  const QString body = sentences({"Point", "Point", "Point"}, 20);
  const std::vector<std::pair<QString, QString>> cases{
      {body + " Thanks.", "de"},                                          // not English
      {sentence("Alpha", 30) + "\n\n" + sentence("Beta", 30) + " Also fine.", "en"},  // a break already there
      {body + " Alsodifferent things happen.", "en"},                     // no opener word
      {body + " Thanks, that was a great help yesterday.", "en"},          // five words: no sign-off
      {"Hello there my very good friend from the far away office, " + body, "en"},  // name part over 40
      {sentences({"Point", "Point", "Point"}, 21).replace(". ", ".   "), "en"},     // one paragraph: spacing kept
  };
  for (const auto& [text, language] : cases) EXPECT_EQ(ParagraphRules::apply(text, language), text) << text.toStdString();
}

}  // namespace
}  // namespace pellumar
