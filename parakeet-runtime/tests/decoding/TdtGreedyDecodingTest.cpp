// Greedy decoding of the 110M TDT head: the frame-visit rules on a scripted joint, the window's
// retention and carried state, and the detokeniser.
#include "pellumar/parakeetruntime/decoding/TdtGreedyDecoding.h"

#include <gtest/gtest.h>

#include "decoding/ScriptedJoints.h"

namespace pellumar::parakeetruntime {
namespace tdtgreedytest {

using testsupport::ScriptedJoint;
namespace tdt = TdtGreedyDecoding;

// The scripted tokens, 2 to 7, lie below this id, so none of them can be mistaken for the blank.
constexpr int kBlank = 9;
// Index and value coincide here, so the second number of a scripted pair reads directly as frames
// to move.
const std::vector<int> kDurations = {0, 1, 2, 3, 4};

// One row scripts the decisions for frame 0 and states what must follow: the tokens that frame
// emits and the frame the decoder turns to next.
struct VisitCase {
  const char* what;
  int cap;
  std::vector<std::pair<int, int>> atFrame0;  // (token, duration index) decisions on frame 0
  std::vector<int> emittedFrames;             // frames of the tokens emitted
  int nextFrameAsked;                         // the frame asked about after frame 0's visit
};

TEST(TdtGreedyDecoding, FrameVisitsMoveOnByTheDurationAndByOneOnlyAfterZeroAdvancesReachTheCap) {
  // In the last row tokens 4 and 5 advance by 0 and token 6 by 2, so the next frame is 0 + 2 = 2
  // although the cap of 3 is reached. The forced step of one frame belongs to visits whose
  // advances add up to 0; added here as well, it would give 3.
  const std::vector<VisitCase> cases = {
      {"a blank of duration 0 moves one frame", 10, {{kBlank, 0}}, {}, 1},
      {"a blank of duration 1 moves one frame", 10, {{kBlank, 1}}, {}, 1},
      {"a blank of duration 3 moves three", 10, {{kBlank, 3}}, {}, 3},
      {"a token of duration 0, then a blank of 2", 10, {{4, 0}, {kBlank, 2}}, {0}, 2},
      {"ten tokens of duration 0 at cap 10, then one frame on", 10,
       std::vector<std::pair<int, int>>(10, {4, 0}), std::vector<int>(10, 0), 1},
      {"cap 1: a blank of duration 1 moves one frame, never two", 1, {{kBlank, 1}}, {}, 1},
      {"cap 1: a token of duration 0 moves one", 1, {{4, 0}}, {0}, 1},
      {"cap 1: a token of duration 2 moves two, never three", 1, {{4, 2}}, {0}, 2},
      {"cap 3: the third token's duration 2 is not topped up", 3, {{4, 0}, {5, 0}, {6, 2}}, {0, 0, 0}, 2},
  };
  for (const VisitCase& c : cases) {
    ScriptedJoint joint(kBlank, 5);
    joint.script(0, c.atFrame0);
    tdt::Carry carry;
    // The window is eight frames long, starts at absolute frame 0 and keeps frames 0 to 7, so no
    // token is lost to the kept range.
    const tdt::Tokens tokens = tdt::decode(joint, {kBlank, kDurations, c.cap}, {8, 0, 0, 8}, carry);
    std::vector<int> frames;
    for (size_t i = 0; i < tokens.frames.size() && tokens.frames[i] == 0; ++i) frames.push_back(tokens.frames[i]);
    EXPECT_EQ(frames, c.emittedFrames) << c.what;
    // The first question about a frame other than 0 shows where the visit ended. The assertion
    // comes before the dereference because a decoder that never left frame 0 would give the end
    // iterator.
    const auto after = std::find_if(joint.asked.begin(), joint.asked.end(), [](int f) { return f != 0; });
    ASSERT_NE(after, joint.asked.end()) << c.what;
    EXPECT_EQ(*after, c.nextFrameAsked) << c.what;
  }
}

TEST(TdtGreedyDecoding, TokensBeforeKeepFromShapeTheStateWithoutBeingEmitted) {
  ScriptedJoint joint(kBlank, 5);
  joint.script(3, {{7, 1}});
  joint.script(30, {{2, 1}});
  tdt::Carry carry;
  // The window has 40 frames, starts at absolute frame 100 and keeps frames 30 to 39. Token 7 on
  // frame 3 falls in the overlap, token 2 on frame 30 is the first that may be emitted.
  const tdt::Tokens tokens = tdt::decode(joint, {kBlank, kDurations, 10}, {40, 100, 30, 40}, carry);
  EXPECT_EQ(joint.asked.front(), 0) << "without carried state the overlap is decoded from frame 0";
  // Emitted frames count from the window's start: 30, not 130.
  EXPECT_EQ(tokens, (tdt::Tokens{{2}, {30}}));
  // Both tokens reach the predictor, the dropped one first, so token 2 is decided with the overlap
  // as context.
  EXPECT_EQ(joint.fed, (std::vector<int>{7, 2}));
  EXPECT_EQ(joint.starts, 1);
  EXPECT_FALSE(carry.nextFrame) << "nothing is carried when carrying is off";
}

TEST(TdtGreedyDecoding, CarriedStateGoesOnFromWhereThePreviousWindowStopped) {
  ScriptedJoint first(kBlank, 5);
  first.script(9, {{5, 4}});
  // Carrying is on but there is no earlier position, which is how a call's first window looks.
  tdt::Carry carry{true, std::nullopt};
  const tdt::Tokens a = tdt::decode(first, {kBlank, kDurations, 10}, {12, 0, 2, 10}, carry);
  EXPECT_EQ(first.asked.front(), 2) << "the call's first window starts fresh at keepFrom";
  EXPECT_EQ(a.frames.back(), 9);
  ASSERT_TRUE(carry.nextFrame);
  EXPECT_EQ(*carry.nextFrame, 13) << "a token at keepTo - 1 with duration 4 stops the window at keepTo + 3";

  ScriptedJoint second(kBlank, 5);
  // The same carry goes in again and must not be reset between windows. Its position is absolute:
  // 13 less the window's start of 8 gives local frame 5.
  const tdt::Tokens b = tdt::decode(second, {kBlank, kDurations, 10}, {12, 8, 2, 10}, carry);
  EXPECT_EQ(second.starts, 0) << "the state is the previous window's";
  EXPECT_EQ(second.asked.front(), 5) << "absolute frame 13 in a window starting at 8, past its keepFrom";
  // No token is scripted, so the decoder runs on blanks up to keepTo: 8 + 10 = 18.
  EXPECT_EQ(*carry.nextFrame, 18);

  ScriptedJoint empty(kBlank, 5);
  tdt::Carry fresh{true, std::nullopt};
  EXPECT_TRUE(tdt::decode(empty, {kBlank, kDurations, 10}, {0, 50, 3, 10}, fresh).ids.empty());
  // The start meant here is keepFrom in absolute frames: 50 + 3 = 53.
  EXPECT_EQ(fresh.nextFrame, std::optional<int64_t>(53)) << "a window of no frames stops at its start";
}

TEST(TdtGreedyDecoding, DetokenizeJoinsPiecesAndTrimsTheEnds) {
  const std::vector<QString> pieces = {"\u2581he", "llo", "\u2581world", "\t\u2581x"};
  struct Case {
    std::vector<int> ids;
    QString text;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2}, "hello world"},
      {{4}, ""},        // the blank alone
      {{5000, -1}, ""},  // ids outside the vocabulary
      {{2}, "world"},
      {{3, 1}, "xllo"},
  };
  for (const Case& c : cases) EXPECT_EQ(tdt::detokenize(c.ids, pieces), c.text);
}

}  // namespace tdtgreedytest
}  // namespace pellumar::parakeetruntime
