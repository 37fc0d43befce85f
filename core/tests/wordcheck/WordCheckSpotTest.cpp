/*
 * Checks how a piece sequence is scored against hand-made frames of three classes. The score is
 * the sum of log probabilities along the best placement, blanks included, divided by the number of
 * pieces. Frame ranges include their start and exclude their end, and input that cannot be placed
 * gives negative infinity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckFixtures.h"

namespace pellumar {
namespace {

using Ids = QList<qint64>;
using testing::FrameBuilder;

// Three classes: pieces 0 and 1, the blank 2.
constexpr qint64 width = 3;
// The blank is the last class, width - 1, so valid piece ids lie below it.
constexpr qint64 blank = 2;
constexpr float strong = -0.1f;

TEST(WordCheckSpot, ASinglePieceScoresItsBestFrame) {
  const auto frames = FrameBuilder(width, 4, -3.0f).set(0, 0, -1.0f).set(1, 0, -0.2f).set(2, 0, -0.7f).build();
  EXPECT_FLOAT_EQ(WordCheck::spot({0}, frames, 0, 4), -0.2f);
  // Only the frames inside the range count.
  EXPECT_FLOAT_EQ(WordCheck::spot({0}, frames, 2, 4), -0.7f);
}

// Without a blank, two equal pieces in a row would read as one, so {0, 0} needs three frames while
// {0, 1} fits in two. With the blank the sum is -0.3 over two pieces, -0.15.
TEST(WordCheckSpot, ARepeatedPieceNeedsABlankBetweenItsEmissions) {
  const auto twoFrames = FrameBuilder(width, 2, -10.0f).fill(0, strong).fill(1, strong).build();
  EXPECT_FLOAT_EQ(WordCheck::spot({0, 1}, twoFrames, 0, 2), strong);
  EXPECT_EQ(WordCheck::spot({0, 0}, twoFrames, 0, 2), -INFINITY);

  const auto withBlank = FrameBuilder(width, 3, -10.0f).set(0, 0, strong).set(1, blank, strong).set(2, 0, strong).build();
  EXPECT_FLOAT_EQ(WordCheck::spot({0, 0}, withBlank, 0, 3), 3 * strong / 2);
}

TEST(WordCheckSpot, APieceSequenceMayBeginAndEndAnywhereInTheRange) {
  // Noise, then pieces 0 and 1 with a blank between, then noise: the frames outside cost nothing.
  const auto frames = FrameBuilder(width, 7, -8.0f)
                          .set(2, 0, -0.5f)
                          .set(3, blank, -0.1f)
                          .set(4, 1, -0.3f)
                          .build();
  // The sum is -0.9 over two pieces, -0.45; counting the four noise frames at -8 would give
  // -16.45.
  EXPECT_FLOAT_EQ(WordCheck::spot({0, 1}, frames, 0, 7), (-0.5f - 0.1f - 0.3f) / 2);
}

TEST(WordCheckSpot, SequencesThatCannotBePlacedScoreNegativeInfinity) {
  // Every class has -1.0 in every frame, so low values cannot explain a refusal.
  const auto frames = FrameBuilder(width, 4, -1.0f).build();
  WordCheckFrames partial = frames;
  // Thirteen values no longer divide into rows of three.
  partial.logProbabilities.push_back(-1.0f);
  WordCheckFrames single = FrameBuilder(1, 4, -1.0f).build();
  struct Case {
    const char* what;
    Ids pieces;
    // A reference, so the frames must outlive the list of cases.
    const WordCheckFrames& frames;
    qint64 from;
    qint64 to;
  };
  const std::vector<Case> cases{
      {"no pieces", {}, frames, 0, 4},
      {"the blank as a piece", {blank}, frames, 0, 4},
      {"a piece past the blank", {7}, frames, 0, 4},
      {"a negative piece", {-1}, frames, 0, 4},
      {"fewer frames than pieces", {0, 1, 0}, frames, 2, 4},
      {"a partial frame", {0}, partial, 0, 4},
      {"no class but the blank", {0}, single, 0, 4},
      {"a start before the frames", {0}, frames, -1, 4},
      {"an end past the frames", {0}, frames, 0, 5},
      {"an end before the start", {0}, frames, 3, 2},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(WordCheck::spot(entry.pieces, entry.frames, entry.from, entry.to), -INFINITY) << entry.what;
  }
}

}  // namespace
}  // namespace pellumar
