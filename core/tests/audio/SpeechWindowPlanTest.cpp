/*
 * Drives a window plan with pause positions, counted in samples, and checks when it asks for a
 * draft of the open window, when it closes the window, and when it does nothing. The plan keeps
 * state between calls: a close moves the window start and restarts the draft count, so the order
 * of the pauses matters. Closing at the end hands over whatever lies after the last window.
 */
#include "pellumar/core/audio/SpeechWindowPlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace pellumar {
namespace {

using Action = SpeechWindowPlan::Action;

struct Step {
  long long pause;
  // Empty when the pause must lead to no action.
  std::optional<Action> expected;
};

// Feeds one plan all steps in order, so each expectation depends on the pauses before it.
void play(SpeechWindowPlan& plan, const std::vector<Step>& steps) {
  for (const auto& step : steps) {
    EXPECT_EQ(plan.pause(step.pause), step.expected) << "pause at " << step.pause;
  }
}

TEST(SpeechWindowPlanTest, LengthsAreTheSecondsAtTheRateTruncated) {
  const SpeechWindowPlan plan(16000, 60, 15);
  EXPECT_EQ(plan.windowSamples, 960000);
  EXPECT_EQ(plan.draftSamples, 240000);
  EXPECT_EQ(SpeechWindowPlan(16000, 0.00001, 0).windowSamples, 0);
  // 11025 * 0.1 is 1102.5, which is cut to 1102 and not rounded up.
  EXPECT_EQ(SpeechWindowPlan(11025, 0.5, 0.1).draftSamples, 1102);
}

TEST(SpeechWindowPlanTest, DraftsAndClosesAtPausesOnly) {
  // Here a window is 960,000 samples and a draft 240,000. The pause at 490,000 is exactly 240,000
  // after the draft at 250,000, so reaching the length is enough. At 970,000 both lengths are
  // exceeded, and the close wins over another draft.
  SpeechWindowPlan plan(16000, 60, 15);
  play(plan, {
                 {200000, std::nullopt},
                 {250000, Action::draft({0, 250000})},
                 {400000, std::nullopt},  // 150,000 since the draft
                 {490000, Action::draft({0, 490000})},
                 {970000, Action::close({0, 970000})},
                 {970000, std::nullopt},  // a repeated pause
                 {960000, std::nullopt},  // one before the latest
                 // The next window counts from the close, and so does the draft.
                 {1200000, std::nullopt},
                 {1210000, Action::draft({970000, 1210000})},
                 {1930000, Action::close({970000, 1930000})},
             });
  EXPECT_EQ(plan.windowStart, 1930000);
  EXPECT_EQ(plan.sinceDraft, 0);
}

TEST(SpeechWindowPlanTest, WithoutDraftLengthOnlyWindowsClose) {
  // A draft length of 0 turns drafts off instead of making one due at each pause. The window is
  // 320,000 samples, so 319,999 is one short.
  SpeechWindowPlan plan(16000, 20, 0);
  play(plan, {
                 {100000, std::nullopt},
                 {319999, std::nullopt},
                 {320000, Action::close({0, 320000})},
                 {500000, std::nullopt},
                 {700000, Action::close({320000, 700000})},
             });
}

TEST(SpeechWindowPlanTest, ClosingAtTheEndHandsOverTheRestOnce) {
  SpeechWindowPlan plan(16000, 20, 0);
  // This pause is past 320,000 and closes the first window, so the next one starts at 400,000.
  ASSERT_TRUE(plan.pause(400000).has_value());
  EXPECT_EQ(plan.close(400000), std::nullopt);  // at the window start
  EXPECT_EQ(plan.close(450000), (SampleRange{400000, 450000}));
  EXPECT_EQ(plan.close(450000), std::nullopt);
  EXPECT_EQ(plan.lastBoundary, 450000);
  EXPECT_EQ(plan.pause(450000), std::nullopt);  // the end counts as the latest pause
}

}  // namespace
}  // namespace pellumar
