/*
 * Cleans up the free text a user supplies for the next dictation, joins it with preferred terms
 * into one prompt and reads the terms back out of such a prompt. Sanitizing comes first, so a term
 * or context made only of markers or spaces vanishes before the prompt is put together. Two limits
 * apply: 240 characters for the list of terms and 500 for the whole prompt.
 */
#include "pellumar/core/dictation/NextDictationContext.h"

#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

TEST(NextDictationContextTest, SanitizesMarkersControlsAndLength) {
  // Marker brackets act like white space: they turn into a space, then runs of space shrink to one
  // and the ends are trimmed. That is why "a<|endoftext|>b" keeps its words apart, and "<||>"
  // leaves nothing. Control characters and Unicode spaces are treated the same way.
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {"  plain  words ", "plain words"},
      {"<|endoftext|>Names: Ada", "endoftext Names: Ada"},
      {"a<|endoftext|>b", "a endoftext b"},
      {QString("tab\there\nnew\x7f" "line"), "tab here new line"},
      {"  hello\tworld\n\n again ", "hello world again"},
      {QString::fromUtf8("no\u00A0break\u3000wide"), "no break wide"},
      {"<||>", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(NextDictationContext::sanitized(input), expected) << input.toStdString();

  const QString longText = QString(600, QLatin1Char('a'));
  EXPECT_EQ(NextDictationContext::sanitized(longText).size(), 500);
  // This emoji takes two UTF-16 units, so the 500 that are kept have a QString size of 1000.
  // Cutting by size() would keep only 250.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(501);
  EXPECT_EQ(NextDictationContext::sanitized(emoji), QString::fromUtf8("\xF0\x9F\x98\x80").repeated(500));
  // A character is what the reader sees: an accent written as a combining mark counts with its letter.
  const QString accented = QString::fromUtf8("e\u0301").repeated(501);
  EXPECT_EQ(NextDictationContext::sanitized(accented), QString::fromUtf8("e\u0301").repeated(500));
}

TEST(NextDictationContextTest, CombinesTermsAndContextIntoOnePrompt) {
  struct Case {
    QString context;
    QStringList terms;
    QString expected;
  };
  // One character over the limit for the list. In the fourth case it is refused, and "Anya" after
  // it is dropped as well, so no vocabulary part is written.
  const QString longTerm = QString(241, QLatin1Char('x'));
  const Case cases[] = {
      {"", {"Kubernetes", "kubernetes", " gRPC "}, "Preferred vocabulary: Kubernetes, gRPC."},
      {"Meeting notes", {}, "Meeting notes"},
      {"Meeting notes", {"Anya"}, "Preferred vocabulary: Anya. Context: Meeting notes"},
      {" Meeting\nnotes ", {longTerm, "Anya"}, "Meeting notes"},
      {"", {"  ", "<||>"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextDictationContext::combined(c.context, c.terms), c.expected) << c.expected.toStdString();
  }

  // Terms are taken in order while the list stays within 240 characters; a later short term that
  // would still fit is dropped too.
  QStringList terms;
  // Each term has 7 characters, so 26 of them joined by ", " take 26 * 9 - 2 = 232. The 20 letters
  // at index 26 would make 254, too many. The "z" after them would make only 235, yet it must not
  // appear.
  for (int i = 0; i < 30; ++i) terms.append(QString("term%1").arg(i, 3, 10, QLatin1Char('0')));
  terms.insert(26, QString(20, QLatin1Char('y')));
  terms.insert(27, "z");
  const QString prompt = NextDictationContext::combined("", terms);
  const QStringList back = NextDictationContext::vocabulary(prompt);
  ASSERT_EQ(back.size(), 26);
  EXPECT_LE(back.join(", ").size(), 240);
  EXPECT_EQ(back.back(), "term025");

  // The whole prompt is capped at 500 characters: the context's end goes first.
  const QString capped = NextDictationContext::combined(QString(600, QLatin1Char('c')), {"Anya"});
  // The vocabulary and the "Context: " label take 37 characters here, which leaves 463 of the 600
  // letters.
  EXPECT_EQ(capped.size(), 500);
  EXPECT_TRUE(capped.startsWith("Preferred vocabulary: Anya. Context: ccc"));
}

TEST(NextDictationContextTest, ReadsTheTermsBackOnlyFromAPromptItWrote) {
  // The prefix must match by case, the list must end with a period, and it must fit the limit of
  // 240. Otherwise the text is taken as ordinary context and gives no terms.
  const std::pair<std::optional<QString>, QStringList> cases[] = {
      {"Preferred vocabulary: Anya, Kubernetes. Context: Meeting notes", {"Anya", "Kubernetes"}},
      {"Preferred vocabulary: Anya, Kubernetes.", {"Anya", "Kubernetes"}},
      {"Preferred vocabulary: Anya", {}},
      {"preferred vocabulary: Anya.", {}},
      {std::nullopt, {}},
      {"Preferred vocabulary: " + QString(241, QLatin1Char('x')) + ".", {}},
      {"Preferred vocabulary: Smith, Jones.", {"Smith", "Jones"}},
  };
  for (const auto& [prompt, expected] : cases) {
    EXPECT_EQ(NextDictationContext::vocabulary(prompt), expected) << prompt.value_or("(none)").toStdString();
  }
  // A term with a comma comes back as two.
  EXPECT_EQ(NextDictationContext::vocabulary(NextDictationContext::combined("", {"Smith, Jones"})),
            QStringList({"Smith", "Jones"}));
}

}  // namespace
}  // namespace pellumar
