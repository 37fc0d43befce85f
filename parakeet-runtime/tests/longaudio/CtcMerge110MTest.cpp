/*
 * Checks how CtcMerge joins the class of each frame from successive windows into tokens, and how
 * it cuts a range that reaches outside its window. windowOf builds the windows by hand from lists
 * of classes, and each case appends them in order to a merge of its own, since a run may go on
 * from one append to the next.
 */
#include "pellumar/parakeetruntime/longaudio/CtcMerge110M.h"

#include <gtest/gtest.h>

namespace pellumar::parakeetruntime::longaudio110m {
namespace ctcmergetest {

constexpr int64_t B = 1024;

Parakeet110MEncoder::Window windowOf(std::vector<int64_t> classes, bool withValues) {
  Parakeet110MEncoder::Window w;
  // The count is taken before the next line moves the classes away.
  w.frames = static_cast<int64_t>(classes.size());
  w.ctcTokens = std::move(classes);
  w.blankLogProbs.assign(w.ctcTokens.size(), 0.0f);
  if (withValues) {
    w.values.emplace();
    for (int64_t f = 0; f < w.frames; ++f) {
      // Every value of frame f is f itself, so the first merged value tells which frame was copied
      // first.
      for (int64_t k = 0; k < Parakeet110MEncoder::classes; ++k) w.values->push_back(static_cast<float>(f));
    }
  }
  return w;
}

// 3 5 5 and then 5 5 6 is one run of 5 and gives 3 5 6; a blank on either side of the hand-over
// ends the run and gives a second 5.
struct MergeCase {
  const char* name;
  std::vector<int64_t> earlierPart;  // the earlier window's frames before the hand-over
  std::vector<int64_t> laterPart;    // the later window's from it on
  std::vector<int64_t> tokens;
};

TEST(CtcMerge110M, ATokenHeldOverTheHandOverIsOneTokenAndABlankBetweenMakesTwo) {
  const std::vector<MergeCase> cases = {
      {"held over", {3, 5, 5}, {5, 5, 6}, {3, 5, 6}},
      {"a blank between", {3, 5, B}, {5, 6}, {3, 5, 5, 6}},
      {"a blank right after the hand-over", {5}, {B, 5}, {5, 5}},
      {"blank on both sides", {B, B}, {B}, {}},
  };
  for (const auto& c : cases) {
    CtcMerge merge(B, false, 0);
    const auto earlier = windowOf(c.earlierPart, false);
    const auto later = windowOf(c.laterPart, false);
    merge.append(earlier, 0, earlier.frames);
    merge.append(later, 0, later.frames);
    EXPECT_EQ(merge.tokens(), c.tokens) << c.name;
    EXPECT_EQ(merge.frameCount(), earlier.frames + later.frames) << c.name;
    EXPECT_FALSE(merge.values()) << "not asked for";
  }
}

// The window has four frames: 2 to 40 is cut to 2 to 4 and gives two, -5 to 1 becomes 0 to 1 and
// gives one, and 3 to 1 gives none.
struct ClampCase {
  const char* name;
  int64_t from;
  int64_t to;
  int64_t frames;      // merged
  float firstValue;    // of the merged frames, when any
};

TEST(CtcMerge110M, RangesOutsideTheWindowAreClampedAndNeverRead) {
  const std::vector<ClampCase> cases = {
      {"inside", 1, 3, 2, 1.0f},
      {"past the end", 2, 40, 2, 2.0f},
      {"before the start", -5, 1, 1, 0.0f},
      {"hand-over before the start of retention", 3, 1, 0, 0.0f},
      {"both past the end", 9, 12, 0, 0.0f},
  };
  for (const auto& c : cases) {
    CtcMerge merge(B, true, 4 * 1280);
    const auto window = windowOf({1, 2, 3, 4}, true);
    merge.append(window, c.from, c.to);
    EXPECT_EQ(merge.frameCount(), c.frames) << c.name;
    ASSERT_TRUE(merge.values());
    ASSERT_EQ(static_cast<int64_t>(merge.values()->size()), c.frames * Parakeet110MEncoder::classes) << c.name;
    if (c.frames > 0) {
      EXPECT_EQ(merge.values()->front(), c.firstValue) << c.name;
    }
    // The four classes differ and none is blank, so each merged frame is a token of its own.
    EXPECT_EQ(static_cast<int64_t>(merge.tokens().size()), c.frames) << c.name;
  }
}

}  // namespace ctcmergetest
}  // namespace pellumar::parakeetruntime::longaudio110m
