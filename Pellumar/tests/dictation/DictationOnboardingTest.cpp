/*
 * Plays the first-run flow's part at the start of a dictation and checks what the controller makes
 * of each answer: tagged, ordinary or refused. A start passes two gates that the tests open by
 * hand, the history store's opening and then the recorder's start, which lets a test change the
 * flow's mind in between. Messages reported back to the flow are collected in the rig.
 */
#include <gtest/gtest.h>

#include "dictation/support/DictationControllerRig.h"

namespace pellumar::app::testing {
namespace {

using Phase = AppState::Phase;

// The controller rig answering the start of a dictation as the first-run flow would.
struct OnboardingStartRig : DictationControllerRig {
  // Builds the controller again once the hooks are filled in, since it receives them on
  // construction. With holdOpening set, a start stays pending until the test calls
  // completeOpening().
  OnboardingStartRig() {
    setHistoryEnabled(true);
    history.holdOpening = true;
    // The hooks capture the rig and read its fields when they are called, so a test can change
    // answer or awaited after construction. For the same reason a rig must stay where it was
    // built.
    hooks.beginOnboardingTest = [this] {
      ++asked;
      return answer;
    };
    hooks.awaitedOnboardingTest = [this] { return awaited; };
    hooks.reportOnboardingTestError = [this](const QString& message) { reported.push_back(message); };
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, fields, clock, defaults}, hooks);
  }

  // Declared ahead of answer and awaited because both are initialised from it, and members are
  // initialised in the order of their declaration.
  const QUuid tag = QUuid::createUuid();
  OnboardingTestStart answer = OnboardingTestStart::tagged(tag);
  std::optional<QUuid> awaited = tag;
  int asked = 0;
  std::vector<QString> reported;
};

TEST(DictationOnboardingTest, ATestDictationCarriesItsTagAndReportsItsFailures) {
  OnboardingStartRig rig;
  rig.controller->toggleRecording();
  rig.history.completeOpening();
  rig.recorder.completeStart();
  EXPECT_EQ(rig.asked, 1);
  EXPECT_EQ(rig.controller->onboardingTestID(), rig.tag);
  EXPECT_EQ(rig.state->phase(), Phase::listening());
  rig.controller->showError(QStringLiteral("The selected microphone disconnected."));
  EXPECT_EQ(rig.reported, std::vector<QString>{QStringLiteral("The selected microphone disconnected.")});
}

// The first run's test is prose whatever application is in front, and reads no field: an
// ordinary dictation in front of the same terminal is the terminal's and reads its field.
TEST(DictationOnboardingTest, ATestDictationIsProseWithNothingReadFromTheFieldInFront) {
  for (const bool test : {true, false}) {
    SCOPED_TRACE(test ? "the test dictation" : "an ordinary one");
    OnboardingStartRig rig;
    // An ordinary start needs both changes: an answer without a tag and no test being awaited.
    if (!test) {
      rig.answer = OnboardingTestStart::ordinary();
      rig.awaited.reset();
    }
    rig.fields.hostDestination = DictationDestination::terminal;
    rig.controller->toggleRecording();
    rig.history.completeOpening();
    rig.recorder.completeStart();
    EXPECT_EQ(rig.controller->activeDictationBehavior().destination,
              test ? DictationDestination::prose : DictationDestination::terminal);
    // The ordinary run's read is requested but never answered here, which is why the selected text
    // below is empty in both runs.
    EXPECT_EQ(rig.fields.fieldReads.size(), test ? 0u : 1u);
    EXPECT_TRUE(rig.controller->activeDictationBehavior().selectedText.isEmpty());
  }
}

// The refusal is settled inside toggleRecording() itself: completeOpening() is never called, yet
// no start is left pending.
TEST(DictationOnboardingTest, ARefusedTestRecordsNothing) {
  OnboardingStartRig rig;
  rig.answer = OnboardingTestStart::refusedStart();
  rig.controller->toggleRecording();
  EXPECT_TRUE(rig.recorder.starts.empty());
  EXPECT_FALSE(rig.state->isStartingRecording());
  EXPECT_EQ(rig.state->phase(), Phase::idle());
  EXPECT_EQ(rig.controller->onboardingTestID(), std::nullopt);
}

TEST(DictationOnboardingTest, ATestHiddenWhileTheStartWaitsIsGivenUp) {
  OnboardingStartRig rig;
  rig.controller->toggleRecording();
  // The start already carries the tag from the toggle. With awaited now empty the two no longer
  // agree, so the start is dropped when the store opens and the recorder is never asked.
  rig.awaited.reset();  // the test step went away while the history store opened
  rig.history.completeOpening();
  EXPECT_TRUE(rig.recorder.starts.empty());
  EXPECT_FALSE(rig.state->isStartingRecording());
  EXPECT_EQ(rig.controller->onboardingTestID(), std::nullopt);
  auto recent = rig.history.vault->recent(5);
  ASSERT_TRUE(recent.hasValue());
  EXPECT_TRUE(recent->empty()) << "its draft is discarded";
}

TEST(DictationOnboardingTest, AnOrdinaryDictationIsNotTaggedAndReportsNothing) {
  OnboardingStartRig rig;
  rig.answer = OnboardingTestStart::ordinary();
  rig.awaited.reset();
  rig.controller->toggleRecording();
  rig.history.completeOpening();
  ASSERT_EQ(rig.recorder.starts.size(), 1u);
  rig.recorder.completeStart();
  EXPECT_EQ(rig.controller->onboardingTestID(), std::nullopt);
  // The dictation is listening just as in the tagged case, so the missing tag alone keeps this
  // message from the first-run flow.
  rig.controller->showError(QStringLiteral("Could not switch to French"));
  EXPECT_TRUE(rig.reported.empty());
}

}  // namespace
}  // namespace pellumar::app::testing
