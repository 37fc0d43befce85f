#include "pellumar/core/filetranscript/CTCWordAlignment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pellumar {
namespace {

const QString mark = QString(QChar(0x2581));

WordPieces vocabulary(const QStringList& words) {
  WordPieces pieces{{}, -1};
  for (qsizetype i = 0; i < words.size(); ++i) pieces.ids.insert(mark + words[i], static_cast<int>(i));
  return pieces;
}

// Frames in which each listed class is likely (0.9) and every other class unlikely (0.05); -1 is
// the blank.
WordCheckFrames framesFavouring(const std::vector<int>& classes, long long width, double frameSeconds = 0.04,
                                double startSeconds = 0) {
  WordCheckFrames frames{{}, width, frameSeconds, startSeconds};
  for (const int wanted : classes) {
    const long long index = wanted < 0 ? width - 1 : wanted;
    for (long long c = 0; c < width; ++c) frames.logProbabilities.push_back(std::log(c == index ? 0.9f : 0.05f));
  }
  return frames;
}

TEST(CTCWordAlignmentTest, WordsArePlacedOnTheirFramesAndKeepTheirWrittenForm) {
  const WordPieces pieces = vocabulary({QStringLiteral("hello"), QStringLiteral("world")});
  const auto words = CTCWordAlignment::align(QStringLiteral("  Hello,  world "), framesFavouring({0, 0, -1, 1, 1, -1}, 3, 0.5, 10),
                                             pieces);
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
  const auto frames = framesFavouring({0, -1, 1, 1}, 3);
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
  WordCheckFrames narrow = framesFavouring({0, -1, 1, 1}, 2);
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
      {"more tokens than frames", QStringLiteral("a dont a dont a"), frames, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CTCWordAlignment::align(c.text, c.frames, pieces).has_value(), c.placed) << c.name;
  }
  WordCheckFrames startsAtZero = frames;
  startsAtZero.startSeconds = 0;
  EXPECT_TRUE(CTCWordAlignment::align(QStringLiteral("a dont"), startsAtZero, pieces));
}

TEST(CTCWordAlignmentTest, RepeatedTokensNeedABlankBetweenThem) {
  const WordPieces pieces = vocabulary({QStringLiteral("a")});
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a a"), framesFavouring({0, 0}, 2), pieces));
  const auto words = CTCWordAlignment::align(QStringLiteral("a a"), framesFavouring({0, -1, 0}, 2), pieces);
  ASSERT_TRUE(words);
  EXPECT_DOUBLE_EQ((*words)[1].startSeconds, 0.08);
}

TEST(CTCWordAlignmentTest, AWordOfUnlikelyFramesMakesTheWholeAnswerNothing) {
  const WordPieces pieces = vocabulary({QStringLiteral("a"), QStringLiteral("b")});
  WordCheckFrames frames{{}, 3, 0.04, 0};
  for (int t = 0; t < 4; ++t) {
    for (int c = 0; c < 3; ++c) frames.logProbabilities.push_back(std::log(0.01f));
  }
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a b"), frames, pieces));
}

// A piece id from the vocabulary used to be read as a class of the frames without a check, reading
// past the frame; an id the frames have no class for is refused.
TEST(CTCWordAlignmentTest, APieceIdOutsideTheFrameWidthIsRefused) {
  WordPieces pieces{{{mark + QStringLiteral("a"), 7}}, -1};
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring({0, 0, -1}, 2), pieces));
  WordPieces negative{{{mark + QStringLiteral("a"), -3}}, -1};
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring({0, 0, -1}, 2), negative));
  WordPieces blank{{{mark + QStringLiteral("a"), 1}}, -1};
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring({0, 0, -1}, 2), blank));
}

TEST(CTCWordAlignmentTest, TheBackPointerTableIsBoundedByFramesTimesStates) {
  // 100 one-piece words: S = 201 states, so 8,000,000 / 201 = 39,800 frames at most.
  QStringList names;
  for (int i = 0; i < 100; ++i) names.push_back(QStringLiteral("w%1").arg(i));
  const WordPieces pieces = vocabulary(names);
  const QString text = names.join(QLatin1Char(' '));
  const auto framesOf = [](long long count) {
    return WordCheckFrames{std::vector<float>(static_cast<size_t>(count * 101), 0.0f), 101, 0.02, 0};
  };
  EXPECT_TRUE(CTCWordAlignment::align(text, framesOf(39'800), pieces));
  EXPECT_FALSE(CTCWordAlignment::align(text, framesOf(39'801), pieces));
}

TEST(CTCWordAlignmentTest, ACancelledCallerGetsNothing) {
  const WordPieces pieces = vocabulary({QStringLiteral("a")});
  std::vector<int> classes(200, -1);
  classes[100] = 0;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring(classes, 2), pieces, stop.get_token()));
  EXPECT_TRUE(CTCWordAlignment::align(QStringLiteral("a"), framesFavouring(classes, 2), pieces));
}

}  // namespace
}  // namespace pellumar
