/*
 * Checks which words of the surrounding text count as names, how they are ranked, and how names
 * and file names become hints for the recognizer. ContextNames::extract takes several texts and a
 * limit and returns the heaviest names; DictationContext then puts its names ahead of its file
 * names under a shared ceiling. The expected lists are compared in order, so a change in ranking
 * fails as surely as a missing name.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/ContextNames.h"
#include "pellumar/core/insertion/DictationContext.h"

namespace pellumar {
namespace {

// Lets the tables spell expected names as plain literals; an empty list stands for no names found.
QStringList names(std::initializer_list<const char*> words) {
  QStringList list;
  for (const char* word : words) list.append(QString::fromUtf8(word));
  return list;
}

TEST(ContextNamesTest, RecipientLinesSpeakerLabelsAndSentencePositionDecideWhatIsNoted) {
  // Many texts open with a lower-case x because a first word without a colon is never noted. The
  // filler puts the word under test in second place, where a capital letter does count.
  const struct {
    const char* what;
    QStringList texts;
    QStringList expected;
  } cases[] = {
      {"recipients keep line order", {QStringLiteral("To: Ilse Brandt, Oskar Lind")}, names({"Ilse", "Brandt", "Oskar", "Lind"})},
      {"an address in angle brackets is dropped", {QStringLiteral("From: Ilse Brandt <ilse@example.org>, <oskar@example.org>")}, names({"Ilse", "Brandt"})},
      {"Reply-To is an ordinary line", {QStringLiteral("Reply-To: Ilse")}, names({"Reply-To"})},
      {"Subject is an ordinary line", {QStringLiteral("Subject: Meeting with Oskar")}, names({"Oskar"})},
      {"speaker label and names inside the sentence", {QStringLiteral("Ilse: see you at Harbour Point.")}, names({"Ilse", "Harbour", "Point"})},
      {"a name after a full stop needs a salutation", {QStringLiteral("Thanks Oskar. Ilse will call.")}, names({"Oskar"})},
      {"the first word without a colon is never a name", {QStringLiteral("Oskar called")}, names({})},
      {"ignored words and lower case", {QStringLiteral("x Monday OK Inbox Fwd ok Okay.")}, names({})},
      {"letters, hyphens and apostrophes only", {QStringLiteral("x R2D2 A+B O'Neill-Smith Q")}, names({"O'Neill-Smith"})},
      {"trim characters around a word", {QStringLiteral("see (Ilse), [Oskar]")}, names({"Ilse", "Oskar"})},
      {"lines split at any line break, tabs do not split", {QStringLiteral("x Ilse\r\nOskar\tLind y")}, names({"Ilse"})},
      {"a label in any case", {QStringLiteral("  cC: Mara")}, names({"Mara"})},
      {"exact spellings are two names", {QStringLiteral("x Ilse ILSE")}, names({"Ilse", "ILSE"})},
  };
  for (const auto& c : cases) EXPECT_EQ(ContextNames::extract(c.texts, 30), c.expected) << c.what;
}

TEST(ContextNamesTest, WeightsRankNamesAndEqualWeightsKeepFirstNotedOrder) {
  const QStringList texts = {
      QStringLiteral("x Oskar and Oskar and Oskar"),
      QStringLiteral("x Mara"),
      QStringLiteral("To: Ilse"),
  };
  // Oskar (3, noted first) ties with Ilse (3 from one recipient line); Mara (1) comes last.
  EXPECT_EQ(ContextNames::extract(texts, 30), names({"Oskar", "Ilse", "Mara"}));
  // Both leaders weigh 3, so a limit of one shows that the tie is settled by who was noted first,
  // not by the alphabet or by the recipient line.
  EXPECT_EQ(ContextNames::extract(texts, 1), names({"Oskar"}));
}

TEST(ContextNamesTest, TheLimitKeepsTheHeaviestNames) {
  QStringList line;
  QStringList expected;
  for (int i = 0; i < 45; ++i) {
    // The two letters keep all 45 names distinct: 0 gives Nameaa, 25 gives Nameza and 26 gives
    // Nameab.
    const QString name = QStringLiteral("Name") + QChar(u'a' + i % 26) + QChar(u'a' + i / 26);
    line.append(name);
    if (i >= 15) expected.append(name);
  }
  QStringList texts = {QStringLiteral("x ") + line.join(QLatin1Char(' '))};
  // Each name has weight 1 from the first text. The recipient line adds 3 to those from index 15
  // on, so these 30 weigh 4 and push out the 15 that were noted earlier. Their order is still the
  // order of the first text.
  texts.append(QStringLiteral("To: ") + line.mid(15).join(QLatin1String(", ")));
  EXPECT_EQ(ContextNames::extract(texts, 30), expected);
}

TEST(DictationContextTest, HintsAreNamesThenFileNamesWithinSixty) {
  const auto numbered = [](const char* stem, int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list.append(QString::fromLatin1(stem) + QString::number(i));
    return list;
  };
  const struct {
    int names;
    int files;
    int hintedFiles;
    int total;
  } cases[] = {{10, 100, 40, 50}, {30, 100, 30, 60}, {70, 100, 0, 60}, {2, 3, 3, 5}};
  // Names fill the list first, up to 60. Files take what is left but never more than 40 here: 10
  // names leave room for 50 files, yet only 40 join, which makes 50 hints.
  for (const auto& c : cases) {
    const DictationContext context{numbered("N", c.names), numbered("f", c.files), std::nullopt};
    const QStringList hints = context.recognizerHints();
    ASSERT_EQ(hints.size(), c.total) << c.names;
    EXPECT_EQ(hints.mid(0, std::min(c.names, c.total)), context.names.mid(0, std::min(c.names, c.total)));
    // With 70 names the start lies past the end of the 60 hints; mid then gives an empty list,
    // which matches the zero files expected.
    EXPECT_EQ(hints.mid(c.names), context.fileNames.mid(0, c.hintedFiles));
  }
}

TEST(DictationContextTest, EmptyEqualsNothingAndDiffersFromATone) {
  EXPECT_EQ(DictationContext::empty(), (DictationContext{{}, {}, std::nullopt}));
  EXPECT_NE(DictationContext::empty(), (DictationContext{{}, {}, TranscriptTone::casual}));
}

}  // namespace
}  // namespace pellumar
