#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {
namespace {

// Each text, its written forms, the written forms of those, and so on, as the pass gives them with
// nothing kept.
std::vector<QString> chainOf(const QString& text, int length) {
  std::vector<QString> chain{text};
  for (int i = 1; i < length; ++i) chain.push_back(WrittenForms::apply(chain.back()));
  return chain;
}

// The pass is not idempotent («we march 5 miles» reads as a date the second time), so a text and
// its own written forms must each get their own answer from the kept results, in any order and
// after more texts than the results hold.
TEST(WrittenFormsKeptResults, KeptResultsAnswerEveryTextAsThePassDoes) {
  const QStringList texts{"we march five miles",
                          "the hotel costs four hundred and fifty dollars a night and the room is four oh five",
                          "Please send it to john dot smith at example dot com by Friday.",
                          "twenty five percent of two point five million dollars",
                          "call me at five five five one two three four",
                          "nothing here is a number",
                          // Sentences that a second pass changes beside ones it leaves, and one said twice.
                          "It was the fifth of May. we march five miles! Twenty people came.",
                          "We march five miles. The room is four oh five.\nwe march five miles"};
  std::vector<std::vector<QString>> expected;
  for (const QString& text : texts) expected.push_back(chainOf(text, 4));
  ASSERT_NE(expected[0][1], expected[0][2]) << "the first text must change when written again";

  const WrittenForms::KeptResults outer;
  for (int round = 0; round < 2; ++round) {
    const WrittenForms::KeptResults inner;
    for (std::size_t t = 0; t < expected.size(); ++t) {
      for (std::size_t step = 0; step + 1 < expected[t].size(); ++step) {
        EXPECT_EQ(WrittenForms::apply(expected[t][step]).toStdString(), expected[t][step + 1].toStdString())
            << "round " << round << ", «" << expected[t][step].toStdString() << "»";
      }
    }
    // Backwards, so that each text is asked again while later ones are kept.
    for (std::size_t t = expected.size(); t-- > 0;) {
      EXPECT_EQ(WrittenForms::apply(expected[t][1]).toStdString(), expected[t][2].toStdString());
      EXPECT_EQ(WrittenForms::apply(expected[t][0]).toStdString(), expected[t][1].toStdString());
    }
  }
  EXPECT_EQ(WrittenForms::apply(QString()), QString());
}

}  // namespace
}  // namespace pellumar
