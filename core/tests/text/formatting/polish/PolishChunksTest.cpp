/*
 * Checks how a long text is cut into pieces for polishing and put together again, and when a
 * stored setting turns long dictations off. A split yields finished pieces, each with the
 * separator that follows it, and optionally a rest that has not reached a piece's end. Joining
 * takes the polished texts and the pieces in the same order and reads the separators from the
 * pieces.
 */
#include <gtest/gtest.h>

#include "pellumar/core/dictation/LongDictationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/formatting/polish/PolishChunks.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace chunkstest {

using Piece = PolishChunks::Piece;

// `count` words «w1 w2 …», without a mark.
QString words(int count, const QString& stem = QStringLiteral("w")) {
  QStringList list;
  for (int i = 1; i <= count; ++i) list.append(stem + QString::number(i));
  return list.join(QLatin1Char(' '));
}

TEST(PolishChunks, OnlyALongTextWithMoreThanOnePieceSplits) {
  EXPECT_FALSE(PolishChunks::shouldSplit(words(24) + ". " + words(25) + "."));  // 49 words
  const QString oneSentence = words(60);
  EXPECT_FALSE(PolishChunks::shouldSplit(oneSentence));
  // With no sentence end there is no finished piece: the whole text is the rest, with an empty
  // separator.
  EXPECT_EQ(PolishChunks::split(oneSentence), (PolishChunks::Split{{}, Piece{oneSentence, ""}}));
  EXPECT_TRUE(PolishChunks::shouldSplit(words(30) + ". " + words(30, "v") + "."));
  EXPECT_EQ(PolishChunks::split(""), PolishChunks::Split{});
}

TEST(PolishChunks, PiecesKeepTheLayoutBetweenThemAsTheirSeparator) {
  const QString first = words(30) + ".";
  const QString second = words(30, "v") + ".";
  // Blanks alone shrink to one space, a single line break swallows the blanks around it, and two
  // or more breaks become one blank line.
  const std::vector<std::pair<QString, QString>> between{{" ", " "}, {"  \t ", " "}, {"\n", "\n"}, {" \n  ", "\n"},
                                                         {"\n\n", "\n\n"}, {"\n \n\n", "\n\n"}};
  for (const auto& [layout, separator] : between) {
    // The two blanks at the end of the text are dropped, and the last piece has no separator.
    const auto split = PolishChunks::split(first + layout + second + "  ");
    EXPECT_EQ(split, (PolishChunks::Split{{{first, separator}, {second, ""}}, std::nullopt})) << layout.toStdString();
  }
}

TEST(PolishChunks, APieceEndsAtASentenceEndAfterEnoughWordsThatIsNoAbbreviation) {
  // The stop after 10 words comes too early to end a piece, so the first piece runs on to the stop
  // after 30.
  const QString early = words(10) + ". " + words(20, "v") + ". tail words";
  EXPECT_EQ(PolishChunks::split(early),
            (PolishChunks::Split{{{words(10) + ". " + words(20, "v") + ".", " "}}, Piece{"tail words", ""}}));

  for (const char* notAnEnd : {"e.g.", "Dr.", "3.5", "example.com/x"}) {
    // The words before the mark are already enough for a piece, so only the mark itself can keep
    // the text from being cut there.
    const QString text = words(30) + " " + notAnEnd + " " + words(5, "v") + ".";
    EXPECT_EQ(PolishChunks::split(text), (PolishChunks::Split{{{text, ""}}, std::nullopt})) << notAnEnd;
  }
  // Unlike the marks above, this one does end a piece; the five words after it are too few for
  // another and stay as the rest.
  const QString company = words(30) + " Inc. " + words(5, "v") + ".";
  EXPECT_EQ(PolishChunks::split(company),
            (PolishChunks::Split{{{words(30) + " Inc.", " "}}, Piece{words(5, "v") + ".", ""}}));
}

TEST(PolishChunks, JoiningPutsEachSeparatorAfterItsPiece) {
  const std::vector<Piece> pieces{{"a.", "\n\n"}, {"b.", ""}};
  EXPECT_EQ(PolishChunks::join({"A.", "B."}, pieces), "A.\n\nB.");
  // With fewer texts than pieces, joining stops at the last text but still writes its separator.
  EXPECT_EQ(PolishChunks::join({"A."}, pieces), "A.\n\n");
  EXPECT_EQ(PolishChunks::join({}, pieces), "");
}

TEST(LongDictationPreferences, OnlyAStoredBooleanTurnsLongDictationsOff) {
  InMemorySettingsStore defaults;
  EXPECT_TRUE(LongDictationPreferences::isEnabled(defaults));
  defaults.setBool(LongDictationPreferences::enabledKey, false);
  EXPECT_FALSE(LongDictationPreferences::isEnabled(defaults));
  // A string is no boolean, so the default, enabled, applies again.
  defaults.setString(LongDictationPreferences::enabledKey, "false");
  EXPECT_TRUE(LongDictationPreferences::isEnabled(defaults));
}

}  // namespace chunkstest
}  // namespace pellumar
