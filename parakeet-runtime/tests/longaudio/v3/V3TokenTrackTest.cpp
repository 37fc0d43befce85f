#include "pellumar/parakeetruntime/longaudio/v3/V3TokenTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {
namespace v3tokentracktest {

// Tokens at absolute frames, as the window starting at `startFrame` reports them.
ParakeetTdtV3Result window(const std::vector<int>& ids, const std::vector<int>& absoluteFrames, int startFrame) {
  std::vector<int> frames;
  for (const int f : absoluteFrames) frames.push_back(f - startFrame);
  return ParakeetTdtV3Result(QString(), ids, frames);
}

// What the output holds after the join: the kept previous tokens, then the kept next ones.
std::vector<int> joined(const ParakeetTdtV3Result& previous, const ParakeetTdtV3Result& next, const SeamJoin& seam) {
  std::vector<int> ids(previous.tokenIDs.begin(), previous.tokenIDs.begin() + static_cast<std::ptrdiff_t>(seam.previousEnd));
  ids.insert(ids.end(), next.tokenIDs.begin() + static_cast<std::ptrdiff_t>(seam.nextBegin), next.tokenIDs.end());
  return ids;
}

struct JoinCase {
  std::string name;
  std::vector<int> previousIds, previousFrames;  // absolute frames; the previous window starts at 0
  std::vector<int> nextIds, nextFrames;          // absolute frames; the next window starts at frame 138
  std::vector<int> expected;
};

constexpr int nextStartFrame = 138;                      // 176,640 samples
constexpr int64_t seamSample = 176640 + 32000;           // frame 163
class JoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinTest, KeepsEachSideOfTheSeamOrTheSharedRunOnce) {
  const JoinCase& c = GetParam();
  const auto previous = window(c.previousIds, c.previousFrames, 0);
  const auto next = window(c.nextIds, c.nextFrames, nextStartFrame);
  const SeamJoin seam = join(previous, 0, 0, next, nextStartFrame * 1280, seamSample);
  EXPECT_EQ(joined(previous, next, seam), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinTest,
    ::testing::Values(
        // Both windows heard 11 12 13 14 15 around the seam: kept once.
        JoinCase{"FiveSharedTokensAreNotDoubled",
                 {1, 2, 11, 12, 13, 14, 15}, {100, 140, 158, 160, 162, 164, 166},
                 {11, 12, 13, 14, 15, 21, 22}, {158, 160, 162, 164, 166, 180, 185},
                 {1, 2, 11, 12, 13, 14, 15, 21, 22}},
        // Exactly three shared, a frame apart between the windows.
        JoinCase{"ThreeSharedTokensAreNotDoubled",
                 {1, 11, 12, 13, 9}, {120, 161, 163, 165, 170},
                 {11, 12, 13, 21}, {162, 164, 166, 175},
                 {1, 11, 12, 13, 21}},
        // Only two in a row agree: no match, each side of the seam from its own window.
        JoinCase{"TwoSharedTokensAreSplitAtTheSeam",
                 {1, 11, 12, 5, 6}, {120, 160, 162, 164, 166},
                 {11, 12, 7, 8}, {160, 162, 164, 166},
                 {1, 11, 12, 7, 8}},
        // Two equal tokens heard on either side of the seam are not enough to join on: each
        // window keeps its side, and the pair comes out twice.
        JoinCase{"TwoSharedTokensOnEitherSideOfTheSeamAreKeptByEach",
                 {1, 11, 12, 5}, {120, 158, 160, 170},
                 {11, 12, 7}, {166, 168, 175},
                 {1, 11, 12, 11, 12, 7}},
        // The shared run lies more than 2 s from the seam: it does not count.
        JoinCase{"ASharedRunFarFromTheSeamIsNotAMatch",
                 {11, 12, 13, 4}, {135, 136, 137, 170},
                 {11, 12, 13, 5}, {138, 139, 140, 170},
                 {11, 12, 13, 5}},
        JoinCase{"AnEmptyNextWindowKeepsThePreviousTokens", {1, 2, 3}, {150, 160, 170}, {}, {}, {1, 2, 3}},
        JoinCase{"AnEmptyPreviousWindowGivesTheNextAllItsTokens", {}, {}, {4, 5, 6}, {150, 160, 170}, {4, 5, 6}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST(Join, TokensBeforeTheFirstValidOneAreNeverKeptAgain) {
  // The previous window's first two tokens went to the window before it.
  const auto previous = window({1, 2, 3, 4}, {10, 20, 200, 210}, 0);
  const auto next = window({7}, {300}, nextStartFrame);
  const SeamJoin seam = join(previous, 0, 2, next, nextStartFrame * 1280, seamSample);
  // Without a match the previous window keeps its tokens before the seam, never fewer than the
  // ones the window before it took.
  EXPECT_EQ(seam, (SeamJoin{2, 0}));
  const auto early = window({1, 2, 3, 4}, {170, 180, 190, 200}, 0);
  EXPECT_EQ(join(early, 0, 2, next, nextStartFrame * 1280, seamSample).previousEnd, 2u);
}

TEST(TokenTrack, AppendsTokensWithTheirWindowsFrameOffset) {
  const ParakeetTdtV3Result result(QString(), {5, 6, 7}, {0, 2, 4}, std::vector<int>{1, 2, 3}, std::vector<float>{0.5f, 0.25f, 1.0f});
  TokenTrack track;
  track.append(result, 1, 3, 100);
  track.append(result, 2, 1, 100);  // an empty range appends nothing
  EXPECT_EQ(track.tokenIDs, (std::vector<int>{6, 7}));
  EXPECT_EQ(track.emissionFrames, (std::vector<int>{102, 104}));
  EXPECT_EQ(track.durations, (std::vector<int>{2, 3}));
  EXPECT_EQ(track.confidences, (std::vector<float>{0.25f, 1.0f}));
}

}  // namespace v3tokentracktest
}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
