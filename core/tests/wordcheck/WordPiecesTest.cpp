#include <gtest/gtest.h>

#include "pellumar/core/wordcheck/WordPieces.h"

namespace pellumar {
namespace {

using Ids = QList<qint64>;

TEST(WordPieces, TheFirstOfDuplicatePiecesKeepsItsIdAndUnknownIsUnkOrZero) {
  const WordPieces pieces(QStringList{"x", "y", "z", "\u2581a", "b", "c", "d", "\u2581a"});
  EXPECT_EQ(pieces.ids().value("\u2581a"), 3);
  EXPECT_EQ(pieces.count(), 7);
  EXPECT_EQ(pieces.slotCount(), 8);  // the duplicate still holds a class of the model
  EXPECT_EQ(pieces.unknown(), 0);
  EXPECT_EQ(WordPieces(QStringList{"a", "b", "<unk>"}).unknown(), 2);
}

TEST(WordPieces, EncodingMergesThePairOfTheSmallestIdFirst) {
  const WordPieces hi(QStringList{"\u2581", "h", "i", "hi", "\u2581hi"});
  const WordPieces repeated(QStringList{"a", "aa", "b"});
  const WordPieces ligature(QStringList{"\u2581", "f", "i", "fi", "\u2581fi"});
  struct Case {
    const WordPieces& pieces;
    QString text;
    bool wordStart;
    Ids expected;
  };
  const std::vector<Case> cases{
      // "hi" (id 3) merges before "▁h" could, then "▁hi" (id 4).
      {hi, "hi", true, {4}},
      {hi, "hi", false, {3}},
      // Two pairs "aa" of the same id: the left one merges first.
      {repeated, "aaa", false, {1, 0}},
      // Words are joined with the word mark; unknown symbols take the unknown id.
      {hi, "hi  hi", false, {3, 4}},
      {hi, "h x", false, {1, 0, 0}},
      // Compatibility composition turns the ligature into its two letters.
      {ligature, "\uFB01", true, {4}},
      {hi, "", true, {}},
      {hi, " \t ", true, {}},
      {hi, "", false, {}},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(entry.pieces.encode(entry.text, entry.wordStart), entry.expected)
        << entry.text.toStdString() << " wordStart " << entry.wordStart;
  }
}

TEST(WordPieces, EncodeKnownRefusesTextThatNeedsTheUnknownId) {
  const WordPieces pieces(QStringList{"<unk>", "\u2581", "h", "i"});
  EXPECT_EQ(pieces.encodeKnown("hi"), (Ids{1, 2, 3}));
  EXPECT_FALSE(pieces.encodeKnown("hx"));
  EXPECT_FALSE(pieces.encodeKnown(""));
  EXPECT_FALSE(pieces.encodeKnown("   "));
}

}  // namespace
}  // namespace pellumar
