#include "pellumar/parakeetruntime/longaudio/WindowSeams110M.h"

#include <gtest/gtest.h>

namespace pellumar::parakeetruntime::longaudio110m {
namespace windowseamstest {

constexpr int64_t B = 1024;  // the blank
constexpr int64_t A = 7;

// A window of `frames` frames from `first`, all blank with the same score unless set.
Window windowAt(int64_t first, int64_t frames) {
  Window w;
  w.firstFrame = first;
  w.frames = frames;
  w.blankLogProbs.assign(static_cast<size_t>(frames), -1.0f);
  w.ctcTokens.assign(static_cast<size_t>(frames), B);
  return w;
}

void setScore(Window& w, int64_t absolute, float value) { w.blankLogProbs[static_cast<size_t>(absolute - w.firstFrame)] = value; }
void setClass(Window& w, int64_t absolute, int64_t c) { w.ctcTokens[static_cast<size_t>(absolute - w.firstFrame)] = c; }

// The frames of [from, to) that boundary can choose: each made the only best frame in turn.
std::vector<int64_t> choosable(int64_t overlap, int64_t from, int64_t to) {
  std::vector<int64_t> chosen;
  for (int64_t t = from; t < to; ++t) {
    Window p = windowAt(0, 100);
    Window c = windowAt(100 - overlap, 100);
    setScore(p, t, 0.0f);
    if (boundary(p, c) == t) chosen.push_back(t);
  }
  return chosen;
}

struct CandidateCase {
  int64_t overlap;
  int64_t firstCandidate;  // relative to the later window's first frame
  int64_t candidates;
};

TEST(WindowSeams110M, TheCandidatesAreTheMiddleHalfOfTheOverlap) {
  const std::vector<CandidateCase> cases = {
      {25, 6, 13},  // 2 s: q = 6
      {75, 18, 39},  // 6 s: q = 18
      {3, 1, 1},     // q = 1, the middle frame
      {2, 0, 2},     // the middle is empty: the whole overlap
      {1, 0, 1},
  };
  for (const auto& c : cases) {
    const int64_t later = 100 - c.overlap;
    const auto chosen = choosable(c.overlap, later - 5, 100);
    ASSERT_FALSE(chosen.empty()) << c.overlap;
    EXPECT_EQ(chosen.front(), later + c.firstCandidate) << c.overlap;
    EXPECT_EQ(static_cast<int64_t>(chosen.size()), c.candidates) << c.overlap;
    EXPECT_EQ(chosen.back() - chosen.front() + 1, c.candidates) << "one range, no holes";
  }
}

TEST(WindowSeams110M, EqualScoresGiveTheFirstCandidateAndTheSumOfBothWindowsDecides) {
  Window p = windowAt(0, 125);
  Window c = windowAt(100, 125);
  EXPECT_EQ(boundary(p, c), 106);
  // The earlier window is sure at 110, the later window surer still against it at 112.
  setScore(p, 110, 0.0f);
  setScore(c, 112, 0.5f);
  EXPECT_EQ(boundary(p, c), 112);
  setScore(p, 115, 0.5f);  // as good as 112, but later
  EXPECT_EQ(boundary(p, c), 112);
}

TEST(WindowSeams110M, AFrameTheShortLaterWindowLacksIsNeverChosen) {
  Window p = windowAt(0, 125);
  Window c = windowAt(100, 10);  // a last window of 10 frames
  setScore(p, 115, 0.0f);        // best, but past the later window's end
  const int64_t k = boundary(p, c);
  EXPECT_GE(k, 106);
  EXPECT_LT(k, 110);
}

struct ConsistencyCase {
  const char* name;
  std::vector<int64_t> earlier;  // classes at the four frames 106..109
  std::vector<int64_t> later;
  int64_t cut;      // the frame given the best score
  bool consistent;  // whether the CTC rule may take it
};

TEST(WindowSeams110M, TheCtcBoundaryKeepsOnlyCutsThatNeitherLoseNorDoubleAToken) {
  const std::vector<ConsistencyCase> cases = {
      // One token heard at two places: a cut at the third frame joins A A A A, one A.
      {"heard twice, cut at the second frame: A B A A", {A, A, B, B}, {B, B, A, A}, 107, false},
      {"heard twice, cut at the third frame: A A A A", {A, A, B, B}, {B, B, A, A}, 108, true},
      {"heard twice, cut at the fourth frame: A A B A", {A, A, B, B}, {B, B, A, A}, 109, false},
      // A cut at the third frame joins four blanks: the token would be lost.
      {"lost, cut at the second frame", {B, B, A, A}, {A, A, B, B}, 107, true},
      {"lost, cut at the third frame", {B, B, A, A}, {A, A, B, B}, 108, false},
      {"lost, cut at the fourth frame", {B, B, A, A}, {A, A, B, B}, 109, true},
  };
  for (const auto& c : cases) {
    Window p = windowAt(0, 125);
    Window w = windowAt(100, 125);
    for (int64_t i = 0; i < 4; ++i) {
      setClass(p, 106 + i, c.earlier[static_cast<size_t>(i)]);
      setClass(w, 106 + i, c.later[static_cast<size_t>(i)]);
    }
    for (int64_t t = 100; t < 125; ++t) setScore(p, t, -9.0f);
    setScore(p, c.cut, 0.0f);
    EXPECT_EQ(boundary(p, w), c.cut) << c.name << ": the blank rule alone takes it";
    EXPECT_EQ(ctcBoundary(p, w, B) == c.cut, c.consistent) << c.name;
  }
}

TEST(WindowSeams110M, TheCtcBoundaryIsTheBlankRuleWhenBothWindowsReadAlikeOrTheOverlapIsShort) {
  Window p = windowAt(0, 125);
  Window c = windowAt(100, 125);
  for (int64_t t = 100; t < 125; t += 3) {
    setClass(p, t, A + t);
    setClass(c, t, A + t);
  }
  setScore(c, 117, 0.0f);
  EXPECT_EQ(ctcBoundary(p, c, B), boundary(p, c));
  EXPECT_EQ(ctcBoundary(p, c, B), 117);
  Window shortEarlier = windowAt(0, 102);
  setScore(shortEarlier, 101, 0.0f);
  EXPECT_EQ(ctcBoundary(shortEarlier, c, B), boundary(shortEarlier, c));
  EXPECT_EQ(ctcBoundary(shortEarlier, c, B), 101);
}

TEST(WindowSeams110M, CollapseDropsBlanksAndRepeats) {
  const std::vector<int64_t> classes = {A, A, B, A, 3, 3, B, B, 3};
  EXPECT_EQ(collapse(classes, B), (std::vector<int64_t>{A, A, 3, 3}));
  EXPECT_TRUE(collapse(std::vector<int64_t>{B, B}, B).empty());
}

}  // namespace windowseamstest
}  // namespace pellumar::parakeetruntime::longaudio110m
