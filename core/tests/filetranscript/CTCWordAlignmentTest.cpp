#include "pellumar/core/filetranscript/CTCWordAlignment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pellumar {
namespace {

const QString mark = QString(QChar(0x2581));

// "<unk>" at id 0, then one whole-word piece per word (word i has id i + 1), then the word-start
// prefixes the byte-pair merges pass through on the way to each word.
QStringList wordList(const QStringList& words) {
  QStringList list{QStringLiteral("<unk>")};
  for (const QString& word : words) list.append(mark + word);
  for (const QString& word : words) {
    for (qsizetype length = 1; length < word.size(); ++length) {
      const QString prefix = mark + word.left(length);
      if (!list.contains(prefix)) list.append(prefix);
    }
  }
  return list;
}

WordPieces vocabulary(const QStringList& words) { return WordPieces(wordList(words)); }

// A model's frame width for a vocabulary: one class per entry and the blank.
long long widthOf(const WordPieces& pieces) { return pieces.slotCount() + 1; }

// Frames in which each listed class is likely (0.9) and every other class unlikely (0.05); -1 is
// the blank.
WordCheckFrames framesFavouring(const std::vector<long long>& classes, long long width, double frameSeconds = 0.04,
                                double startSeconds = 0) {
  WordCheckFrames frames{{}, width, frameSeconds, startSeconds};
  for (const long long wanted : classes) {
    const long long index = wanted < 0 ? width - 1 : wanted;
    for (long long c = 0; c < width; ++c) frames.logProbabilities.push_back(std::log(c == index ? 0.9f : 0.05f));
  }
  return frames;
}

TEST(CTCWordAlignmentTest, WordsArePlacedOnTheirFramesAndKeepTheirWrittenForm) {
  const WordPieces pieces = vocabulary({QStringLiteral("hello"), QStringLiteral("world")});
  const auto words = CTCWordAlignment::align(QStringLiteral("  Hello,  world "),
                                             framesFavouring({1, 1, -1, 2, 2, -1}, widthOf(pieces), 0.5, 10), pieces);
  ASSERT_TRUE(words);
  ASSERT_EQ(words->size(), 2u);
  EXPECT_EQ((*words)[0].text, QStringLiteral("Hello,"));
  EXPECT_DOUBLE_EQ((*words)[0].startSeconds, 10);
  EXPECT_DOUBLE_EQ((*words)[0].endSeconds, 11);
  EXPECT_EQ((*words)[1].text, QStringLiteral("world"));
  EXPECT_DOUBLE_EQ((*words)[1].startSeconds, 11.5);
  EXPECT_DOUBLE_EQ((*words)[1].endSeconds, 12.5);
  EXPECT_NEAR((*words)[0].confidence, 0.9, 1e-6);
}

TEST(CTCWordAlignmentTest, WhatCannotBePlacedGivesNothingAtAll) {
  const WordPieces pieces = vocabulary({QStringLiteral("a"), QStringLiteral("dont")});
  const long long width = widthOf(pieces);
  const auto frames = framesFavouring({1, -1, 2, 2}, width);
  struct Case {
    const char* name;
    QString text;
    WordCheckFrames frames;
    bool placed;
  };
  WordCheckFrames zeroFrames = frames;
  zeroFrames.frameSeconds = 0;
  WordCheckFrames early = frames;
  early.startSeconds = -0.01;
  WordCheckFrames narrow = framesFavouring({1, -1, 2, 2}, width - 1);
  WordCheckFrames wide = framesFavouring({1, -1, 2, 2}, width + 1);
  // Counting distinct pieces instead of the entries leaves out the duplicate.
  const WordPieces doubled(wordList({QStringLiteral("a"), QStringLiteral("dont")}) << (mark + QStringLiteral("a")));
  WordCheckFrames distinctOnly = framesFavouring({1, -1, 2, 2}, doubled.count() + 1);
  WordCheckFrames nanStart = frames;
  nanStart.startSeconds = std::nan("");
  const Case cases[] = {
      {"placed", QStringLiteral("a don\u2019t"), frames, true},
      {"empty text", QString(), frames, false},
      {"white space only", QStringLiteral(" \t\n"), frames, false},
      {"a lone dash", QStringLiteral("a -"), frames, false},
      {"the straight apostrophe stays and has no piece", QStringLiteral("a don't"), frames, false},
      {"an unknown word", QStringLiteral("a b"), frames, false},
      {"frames of no length", QStringLiteral("a dont"), zeroFrames, false},
      {"frames before the start", QStringLiteral("a dont"), early, false},
      {"a start that is not a number", QStringLiteral("a dont"), nanStart, false},
      {"width equal to the vocabulary", QStringLiteral("a dont"), narrow, false},
      {"width of two more than the vocabulary", QStringLiteral("a dont"), wide, false},
      {"more tokens than frames", QStringLiteral("a dont a dont a"), frames, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CTCWordAlignment::align(c.text, c.frames, pieces).has_value(), c.placed) << c.name;
  }
  WordCheckFrames startsAtZero = frames;
  startsAtZero.startSeconds = 0;
  EXPECT_TRUE(CTCWordAlignment::align(QStringLiteral("a dont"), startsAtZero, pieces));
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a dont"), distinctOnly, doubled));
  EXPECT_TRUE(CTCWordAlignment::align(QStringLiteral("a dont"), framesFavouring({1, -1, 2, 2}, widthOf(doubled)), doubled));
}

// Text pasted from a document or a transcript separates its words with more than the ASCII spaces:
// a no-break space before French punctuation, a line separator, an ideographic space.
TEST(CTCWordAlignmentTest, AnyUnicodeWhiteSpaceSeparatesTheWords) {
  const WordPieces pieces = vocabulary({QStringLiteral("hello"), QStringLiteral("world")});
  const auto frames = framesFavouring({1, 1, -1, 2, 2, -1}, widthOf(pieces));
  const struct {
    const char* name;
    char16_t separator;
  } cases[] = {
      {"no-break space", u'\u00A0'},     {"narrow no-break space", u'\u202F'}, {"em space", u'\u2003'},
      {"ideographic space", u'\u3000'}, {"line separator", u'\u2028'},       {"next line", u'\u0085'},
  };
  for (const auto& c : cases) {
    const QString text = QStringLiteral("hello") + QChar(c.separator) + QStringLiteral("world");
    const auto words = CTCWordAlignment::align(text, frames, pieces);
    ASSERT_TRUE(words) << c.name;
    ASSERT_EQ(words->size(), 2u) << c.name;
    EXPECT_EQ((*words)[0].text, QStringLiteral("hello")) << c.name;
    EXPECT_EQ((*words)[1].text, QStringLiteral("world")) << c.name;
  }
}

TEST(CTCWordAlignmentTest, RepeatedTokensNeedABlankBetweenThem) {
  const WordPieces pieces = vocabulary({QStringLiteral("a")});
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a a"), framesFavouring({1, 1}, widthOf(pieces)), pieces));
  const auto words = CTCWordAlignment::align(QStringLiteral("a a"), framesFavouring({1, -1, 1}, widthOf(pieces)), pieces);
  ASSERT_TRUE(words);
  EXPECT_DOUBLE_EQ((*words)[1].startSeconds, 0.08);
}

TEST(CTCWordAlignmentTest, AWordOfUnlikelyFramesMakesTheWholeAnswerNothing) {
  const WordPieces pieces = vocabulary({QStringLiteral("a"), QStringLiteral("b")});
  const long long width = widthOf(pieces);
  WordCheckFrames frames{{}, width, 0.04, 0};
  for (int t = 0; t < 4; ++t) {
    for (long long c = 0; c < width; ++c) frames.logProbabilities.push_back(std::log(0.01f));
  }
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a b"), frames, pieces));
}

// A piece id from the vocabulary used to be read as a class of the frames without a check, reading
// past the frame. With duplicate entries a later id is larger than the number of distinct pieces,
// so frames as wide as that number have no class for it, or take it for the blank.
TEST(CTCWordAlignmentTest, APieceIdOutsideTheFrameWidthOrOnTheBlankIsRefused) {
  // "▁b" keeps id 3 behind two copies of "▁a": 2 distinct pieces besides "<unk>".
  const WordPieces pieces(QStringList{QStringLiteral("<unk>"), mark + QStringLiteral("a"), mark + QStringLiteral("a"),
                                      mark + QStringLiteral("b")});
  ASSERT_EQ(pieces.count(), 3);
  ASSERT_EQ(pieces.ids().value(mark + QStringLiteral("b")), 3);
  struct Case {
    const char* name;
    long long width;
    bool placed;
  };
  const Case cases[] = {
      {"the id is past the last class", 3, false},
      {"the id is the blank", 4, false},
      {"one class per entry and the blank", 5, true},
  };
  for (const auto& c : cases) {
    const auto frames = framesFavouring({3, 3, -1}, c.width);
    EXPECT_EQ(CTCWordAlignment::align(QStringLiteral("b"), frames, pieces).has_value(), c.placed) << c.name;
  }
}

TEST(CTCWordAlignmentTest, TheBackPointerTableIsBoundedByFramesTimesStates) {
  // 100 one-piece words: S = 201 states, so 8,000,000 / 201 = 39,800 frames at most.
  QStringList names;
  for (int i = 0; i < 100; ++i) names.push_back(QStringLiteral("w%1").arg(i));
  const WordPieces pieces = vocabulary(names);
  const QString text = names.join(QLatin1Char(' '));
  const long long width = widthOf(pieces);
  const auto framesOf = [width](long long count) {
    return WordCheckFrames{std::vector<float>(static_cast<size_t>(count * width), 0.0f), width, 0.02, 0};
  };
  EXPECT_TRUE(CTCWordAlignment::align(text, framesOf(39'800), pieces));
  EXPECT_FALSE(CTCWordAlignment::align(text, framesOf(39'801), pieces));
}

TEST(CTCWordAlignmentTest, ACancelledCallerGetsNothing) {
  const WordPieces pieces = vocabulary({QStringLiteral("a")});
  std::vector<long long> classes(200, -1);
  classes[100] = 1;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring(classes, widthOf(pieces)), pieces,
                                        stop.get_token()));
  EXPECT_TRUE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring(classes, widthOf(pieces)), pieces));
}

}  // namespace
}  // namespace pellumar
