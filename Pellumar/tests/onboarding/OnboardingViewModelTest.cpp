/*
 * Checks the two jobs of the onboarding view model: taking the result of a trial dictation, and
 * preparing an engine for a language. A trial needs a visible test and the id from beginTest(),
 * and results that do not match the open session are refused. Preparations mostly go through
 * HeldPreparations, which keeps each completion callback so that a test can answer late, out of
 * order or after a stop. What is published can then be checked before and after each answer.
 */
#include <gtest/gtest.h>

#include <deque>

#include "screens/onboarding/OnboardingViewModel.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using Outcome = OnboardingViewModel::PreparationOutcome;

// Holds every preparation the model asks for until the test answers it.
struct HeldPreparations {
  struct Call {
    QString engineID;
    LanguageProfile profile;
    std::function<void(Outcome)> done;
  };

  // The installed closure points back to this object, so it must stay in place for as long as the
  // model may ask for a preparation.
  void install(OnboardingViewModel& model) {
    // The stop token is ignored on purpose of the tests: a stop does not end the call by itself,
    // and the model has to deal with an answer that still arrives afterwards.
    model.setPrepareEngine([this](const QString& id, const LanguageProfile& profile, std::stop_token,
                                  std::function<void(Outcome)> done) { calls.push_back({id, profile, std::move(done)}); });
  }
  // Calls are numbered from 0 in the order they were asked for and stay in the list once answered.
  // at() throws for a call that was not made, so a wrong index fails the test.
  void answer(size_t index, Outcome outcome) { calls.at(index).done(std::move(outcome)); }

  // A deque keeps references to its elements valid when one is added at the end, so an answer that
  // leads to another preparation does not move the callback that is still running.
  std::deque<Call> calls;
};

const QString parakeet = QStringLiteral("parakeet-ultra");
const QString whisperEngineID = QStringLiteral("whisper-large-v3-turbo");
const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};

// The engine's id ends up in the message the model shows, which lets a test tell whose failure was
// published.
Outcome failed(const QString& engine) { return unexpected(EngineFailure(EngineError::engineUnavailable(engine))); }

// Leaves the busy flag to the caller, because it differs: still on while a newer preparation
// waits, off after an invalidation or a cancellation.
void expectNothingPrepared(const OnboardingViewModel& model) {
  EXPECT_EQ(model.preparedEngineID(), std::nullopt);
  EXPECT_EQ(model.preparedProfile(), std::nullopt);
  EXPECT_EQ(model.preparationError(), std::nullopt);
}

TEST(OnboardingViewModelTest, ReceiveKeepsTheTextAsDictatedAndTakesOneResultPerSession) {
  OnboardingViewModel model(true);
  // Results are taken only while the test is visible, so this comes before the session begins.
  model.setTestVisible(true);
  const QUuid session = model.beginTest();
  // The spaces and the line break around the words must survive, since the text is shown as it was
  // dictated.
  EXPECT_TRUE(model.receive(QStringLiteral("  Hello there.\n"), session));
  EXPECT_EQ(model.testText(), QStringLiteral("  Hello there.\n"));
  EXPECT_TRUE(model.testSucceeded());
  // Success closes the session, which is why the same id is refused a moment later.
  EXPECT_EQ(model.session().id, std::nullopt);

  EXPECT_FALSE(model.receive(QStringLiteral("Later words."), session)) << "the session is over";
  EXPECT_EQ(model.testText(), QStringLiteral("  Hello there.\n"));
  EXPECT_TRUE(model.testSucceeded());
}

TEST(OnboardingViewModelTest, OnlySpacesAreNoSpeechAndEndTheSession) {
  OnboardingViewModel model(true);
  model.setTestVisible(true);
  const QUuid session = model.beginTest();
  // White space counts as nothing said. The call returns false like a refusal, but unlike one it
  // ends the session and sets an error.
  EXPECT_FALSE(model.receive(QStringLiteral(" \n\t "), session));
  EXPECT_EQ(model.testError(), QStringLiteral("No speech was recognized. Check your microphone and try again."));
  EXPECT_FALSE(model.testSucceeded());
  EXPECT_EQ(model.testText(), QString());
  EXPECT_EQ(model.session().id, std::nullopt);
}

TEST(OnboardingViewModelTest, RefusesResultsOfOtherSessionsAndWhileHidden) {
  OnboardingViewModel model(true);
  model.setTestVisible(true);
  const QUuid first = model.beginTest();
  // A second beginTest() replaces the open session, so from here on only the second id is
  // accepted.
  const QUuid second = model.beginTest();
  EXPECT_FALSE(model.receive(QStringLiteral("Late words."), first)) << "a late result of the older dictation";
  EXPECT_EQ(model.session().id, second);
  EXPECT_EQ(model.testText(), QString());

  // Turning visibility off leaves the session open, whereas hideTest() also ends it and cancels.
  model.setTestVisible(false);
  EXPECT_FALSE(model.receive(QStringLiteral("Hidden words."), second));
  EXPECT_EQ(model.session().id, second) << "a refusal changes nothing";
  model.reportTestError(QStringLiteral("Ignored while hidden."));
  EXPECT_EQ(model.testError(), std::nullopt);
}

TEST(OnboardingViewModelTest, BeginTestClearsTheLastOutcome) {
  OnboardingViewModel model(true);
  model.setTestVisible(true);
  // The argument is evaluated before the call, so the session is open by the time the text is
  // received. This leaves an old result for the next beginTest() to clear.
  model.receive(QStringLiteral("Done."), model.beginTest());
  model.reportTestError(QStringLiteral("Microphone lost."));
  model.beginTest();
  EXPECT_EQ(model.testText(), QString());
  EXPECT_EQ(model.testError(), std::nullopt);
  EXPECT_FALSE(model.testSucceeded());
}

TEST(OnboardingViewModelTest, AReportedErrorEndsTheTestAndKeepsTheText) {
  OnboardingViewModel model(true);
  model.setTestVisible(true);
  const QUuid session = model.beginTest();
  // Text can also be typed into the box. An error must not throw it away, though it does end the
  // session, as the refused result below shows.
  model.setTestText(QStringLiteral("Typed in the box."));
  model.reportTestError(QStringLiteral("Microphone lost."));
  EXPECT_EQ(model.testError(), QStringLiteral("Microphone lost."));
  EXPECT_EQ(model.testText(), QStringLiteral("Typed in the box."));
  EXPECT_FALSE(model.receive(QStringLiteral("Too late."), session));
}

TEST(OnboardingViewModelTest, HideTestEndsTheSessionAndCancelsThroughTheInstalledClosure) {
  OnboardingViewModel model(true);
  int cancels = 0;
  // Hiding the test has to stop a running dictation too, and this closure is the model's way to do
  // that. The count shows that it is called exactly once.
  model.setCancelTest([&] { ++cancels; });
  model.setTestVisible(true);
  const QUuid session = model.beginTest();
  model.hideTest();
  EXPECT_FALSE(model.isTestVisible());
  EXPECT_EQ(model.session().id, std::nullopt);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(model.receive(QStringLiteral("Too late."), session)) << "the hidden test takes no result";
}

TEST(OnboardingViewModelTest, APreparationPublishesItsEngineAndProfile) {
  OnboardingViewModel model(true);
  HeldPreparations held;
  held.install(model);
  model.prepare(parakeet, german);
  EXPECT_TRUE(model.isPreparingEngine());
  ASSERT_EQ(held.calls.size(), 1u);
  EXPECT_EQ(held.calls[0].engineID, parakeet);
  EXPECT_EQ(held.calls[0].profile, german);
  // Until this answer only the busy flag has changed; engine and profile are published together
  // when it arrives.
  held.answer(0, Done{});
  EXPECT_FALSE(model.isPreparingEngine());
  EXPECT_EQ(model.preparedEngineID(), parakeet);
  EXPECT_EQ(model.preparedProfile(), german);
}

// The assembly's preparer answers at once when no engine can be had for the language.
TEST(OnboardingViewModelTest, APreparerAnsweringAtOnceThatNoEngineIsAvailableLeavesNothingPrepared) {
  OnboardingViewModel model(true);
  // Here the answer arrives inside prepare() itself. The model must therefore raise its busy flag
  // before it calls the preparer: raised afterwards, the flag would stay on with no answer left to
  // clear it.
  model.setPrepareEngine([](const QString&, const LanguageProfile&, std::stop_token, std::function<void(Outcome)> done) {
    done(unexpected(EngineFailure(EngineError::noEngineAvailable())));
  });
  model.prepare(parakeet, german);
  EXPECT_FALSE(model.isPreparingEngine());
  EXPECT_EQ(model.preparationError(), QStringLiteral("No speech engine is available for this language."));
  EXPECT_EQ(model.preparedEngineID(), std::nullopt);
}

// Each answer of the first of two preparations, arriving after the second began: none of them
// publishes or clears the busy flag; only the second decides.
TEST(OnboardingViewModelTest, OnlyTheNewestOfTwoPreparationsDecides) {
  // Success, failure and cancellation are tried in turn, because each is a different way for an
  // outdated answer to slip through.
  const Outcome firstAnswers[] = {Outcome(Done{}), failed(parakeet), unexpected(EngineFailure::cancelled())};
  for (const Outcome& first : firstAnswers) {
    OnboardingViewModel model(true);
    HeldPreparations held;
    held.install(model);
    model.prepare(parakeet, german);
    model.prepare(whisperEngineID, german);
    held.answer(0, first);
    EXPECT_TRUE(model.isPreparingEngine());
    expectNothingPrepared(model);
    // The second call fails, so the message must carry the second engine's id. Nothing of the
    // first answer shows, even where that was a success.
    held.answer(1, failed(whisperEngineID));
    EXPECT_FALSE(model.isPreparingEngine());
    EXPECT_EQ(model.preparationError(), QStringLiteral("whisper-large-v3-turbo is not available for this language."));
    EXPECT_EQ(model.preparedEngineID(), std::nullopt);
  }
}

TEST(OnboardingViewModelTest, AnInvalidationDuringTheWaitClearsEverythingForGood) {
  OnboardingViewModel model(true);
  HeldPreparations held;
  held.install(model);
  model.prepare(parakeet, german);
  // The first preparation succeeds so that there is a published engine and profile for the
  // invalidation to clear, beside the one still waiting.
  held.answer(0, Done{});
  model.prepare(whisperEngineID, german);
  model.invalidatePreparation();
  EXPECT_FALSE(model.isPreparingEngine());
  expectNothingPrepared(model);
  // The answer to the invalidated call still arrives, and as a success. It must not bring anything
  // back.
  held.answer(1, Done{});
  EXPECT_FALSE(model.isPreparingEngine());
  expectNothingPrepared(model);
}

TEST(OnboardingViewModelTest, ACancelledPreparationPublishesNothingButEndsTheBusyFlag) {
  const Outcome answers[] = {Outcome(Done{}), failed(parakeet), unexpected(EngineFailure::cancelled())};
  for (const Outcome& answer : answers) {
    OnboardingViewModel model(true);
    HeldPreparations held;
    held.install(model);
    std::stop_source task;
    int ended = 0;
    model.prepare(parakeet, german, task.get_token(), [&] { ++ended; });
    // The stop comes before the answer, so even a success that follows it must not be published.
    task.request_stop();
    held.answer(0, answer);
    EXPECT_FALSE(model.isPreparingEngine());
    expectNothingPrepared(model);
    // The end callback runs exactly once whichever answer comes, so a caller waiting on it is
    // released after a stop as well.
    EXPECT_EQ(ended, 1);
  }
}

TEST(OnboardingViewModelTest, AFailureIsPublishedWithItsDescription) {
  OnboardingViewModel model(false);
  HeldPreparations held;
  held.install(model);
  model.prepare(parakeet, german);
  held.answer(0, failed(parakeet));
  EXPECT_EQ(model.preparationError(), QStringLiteral("parakeet-ultra is not available for this language."));
  EXPECT_FALSE(model.isPreparingEngine());
  // A cancellation error of the task's own is not a failure to show.
  model.prepare(parakeet, german);
  // This is call 1, as call 0 keeps its place in the list. The check after it also shows that the
  // error of the first attempt is gone.
  held.answer(1, unexpected(EngineFailure::cancelled()));
  expectNothingPrepared(model);
}

}  // namespace
}  // namespace pellumar::app
