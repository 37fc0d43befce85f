/*
 * Drives the Now tab over a temporary history vault, a fake pasteboard and a timer whose clock
 * moves only when a test advances it. A test puts a phase or last transcript into the AppState, or
 * texts into the vault, and then reads from the tab what the panel would show. Stored texts come
 * to the tab through the model, so the vault must be open first and the model reloaded after
 * storing. The copy tests follow one index, where -1 means that no button shows Copied.
 */
#include <gtest/gtest.h>

#include "flow/state/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "models/InertModelManagerCallbacks.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "screens/traypanel/TrayPanelNowTab.h"
#include "traypanel/support/PanelDictations.h"
#include "traypanel/support/PanelServices.h"

namespace pellumar::app {
namespace {

// The members are built in the order they are declared, and the tab is given the model, the state
// and the pasteboard. It therefore stays last, so that it is built after them and destroyed before
// them.
class TrayPanelNowTabTest : public ::testing::Test {
 protected:
  // The body runs once all the members exist, so the vault opens after the model and the tab are
  // built. A constructor cannot hold an ASSERT of its own; inside the lambda, which returns
  // nothing, it compiles, and a failure there leaves only the lambda.
  TrayPanelNowTabTest() { store.resolveVault([](auto opened) { ASSERT_TRUE(opened); }); }

  // Text i is stored i + 1 minutes before now: with now at 15:00 the first gets 14:59 and the
  // second 14:58. A failed ASSERT leaves only this helper, without the reload, and the calling
  // test goes on.
  void storeTexts(const QStringList& texts) {
    // The first text is the newest.
    for (int i = 0; i < texts.size(); ++i)
      ASSERT_TRUE(testing::storePanelDictation(*store.vault, texts[i], now.addSecs(-60 * (i + 1))));
    // Storing goes straight to the vault, past the model, so the model has to read the vault
    // again.
    model.reload();
  }

  // A fixed afternoon time keeps texts stored a few minutes back on the same day, whenever the
  // test runs.
  QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(15, 0));
  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  AppState state{standard, identity, nullptr, nullptr};
  testing::TemporaryHistoryAccess store;
  // The clock lambda reads the member at each call, so a test that changes now changes the model's
  // time as well.
  TrayPanelModel model{testing::panelModelServices(store, [] { return true; }, [this] { return now; }), nullptr};
  pellumar::testing::FakePasteboard pasteboard;
  // The tab takes ownership of the timer in the next line. This raw pointer stays behind to move
  // its clock, and is valid only while the tab lives.
  platform::FakeOneShotTimer* reset = new platform::FakeOneShotTimer;
  // The first null is the model manager, which leaves the tab with no speech models to list or to
  // report on.
  TrayPanelNowTab tab{model, state, {nullptr, nullptr, &pasteboard, std::unique_ptr<OneShotTimer>(reset)}};
};

TEST_F(TrayPanelNowTabTest, EachPhaseHasItsStatusLineAndItsRecordButton) {
  struct Case {
    DictationPhase phase;
    // Tells apart the two transcribing rows: the controls are off in both, and just the status
    // line differs.
    bool preparing;
    QString status;
    bool recordEnabled;
    // One expectation for both menus, the engine's and the microphone's. Listening is the row
    // where it differs from the record button: the button is on while the menus are off.
    bool modelMenuEnabled;
  };
  const Case cases[] = {
      {DictationPhase::idle(), false, QString(), true, true},
      {DictationPhase::listening(), false, QStringLiteral("Listening\u2026"), true, false},
      {DictationPhase::transcribing(), true, QStringLiteral("Getting ready\u2026"), false, false},
      {DictationPhase::transcribing(), false, QStringLiteral("Transcribing\u2026"), false, false},
      {DictationPhase::reviewing(), false, QStringLiteral("Waiting for your review"), false, false},
      {DictationPhase::inserting(), false, QStringLiteral("Inserting\u2026"), false, false},
      {DictationPhase::success(), false, QStringLiteral("Done"), true, true},
      {DictationPhase::error(QStringLiteral("Microphone unplugged")), false, QStringLiteral("Microphone unplugged"), true, true},
  };
  for (const Case& c : cases) {
    // Set on every row, so that the true of the "Getting ready" row does not carry over into the
    // next one, which has the same phase.
    state.setPreparingSpeechEngine(c.preparing);
    state.setPhase(c.phase);
    EXPECT_EQ(tab.statusText(), c.status) << qPrintable(tab.phase());
    EXPECT_EQ(tab.recordEnabled(), c.recordEnabled) << qPrintable(tab.phase());
    EXPECT_EQ(tab.engineMenuEnabled(), c.modelMenuEnabled) << qPrintable(tab.phase());
    EXPECT_EQ(tab.microphoneMenuEnabled(), c.modelMenuEnabled) << qPrintable(tab.phase());
  }
}

TEST_F(TrayPanelNowTabTest, TheCopyButtonsOfferTheNewestThreeTextsElseTheLastTranscript) {
  // With an empty vault and no last transcript there is nothing to offer, not even an empty text.
  EXPECT_TRUE(tab.recentTranscripts().isEmpty());
  state.setLastTranscript(QStringLiteral("kept by the state"));
  EXPECT_EQ(tab.recentTranscripts(), QStringList{QStringLiteral("kept by the state")}) << "history holds no text";

  // Five texts go in, newest first, and the first three come out. The state's last transcript is
  // still set but no longer appears, since the history now has texts of its own.
  storeTexts({QStringLiteral("five"), QStringLiteral("four"), QStringLiteral("three"), QStringLiteral("two"),
              QStringLiteral("one")});
  EXPECT_EQ(tab.recentTranscripts(), (QStringList{QStringLiteral("five"), QStringLiteral("four"), QStringLiteral("three")}));
  // The index counts from 0, so index 0 is the latest text, while the button's face counts from 1.
  EXPECT_EQ(TrayPanelNowTab::copyLabel(0), QStringLiteral("Copy latest transcription"));
  EXPECT_EQ(TrayPanelNowTab::copyLabel(1), QStringLiteral("Copy second latest transcription"));
  EXPECT_EQ(TrayPanelNowTab::copyLabel(2), QStringLiteral("Copy third latest transcription"));
  // Each face is its place in the row, from the latest, with no code letter before it.
  EXPECT_EQ(TrayPanelNowTab::copyButtonTitle(0), QStringLiteral("1"));
  EXPECT_EQ(TrayPanelNowTab::copyButtonTitle(1), QStringLiteral("2"));
  EXPECT_EQ(TrayPanelNowTab::copyButtonTitle(2), QStringLiteral("3"));
}

TEST_F(TrayPanelNowTabTest, OnlyTheLatestCopyShowsCopiedAndItsOwnResetClearsIt) {
  storeTexts({QStringLiteral("newest"), QStringLiteral("second")});
  tab.copyTranscript(0);
  EXPECT_EQ(tab.copiedIndex(), 0);
  EXPECT_EQ(pasteboard.text(), QStringLiteral("newest"));

  // The second copy comes at 0.5 s, before the first one's feedback has ended, and has to start
  // the shared timer afresh.
  reset->advance(0.5);
  tab.copyTranscript(1);
  EXPECT_EQ(tab.copiedIndex(), 1) << "C1 lets go at once, C2 shows Copied";
  EXPECT_EQ(pasteboard.text(), QStringLiteral("second"));
  // The clock is now at 1.45 s, but only 0.95 s have passed since the second copy.
  reset->advance(0.95);
  EXPECT_EQ(tab.copiedIndex(), 1) << "the first copy's reset time has passed and changes nothing";
  // The clock reaches 1.95 s, which is 1.45 s after the second copy, and the index falls back to
  // -1.
  reset->advance(0.5);
  EXPECT_EQ(tab.copiedIndex(), -1) << "1.4 s after the second copy";
}

TEST_F(TrayPanelNowTabTest, WithOneTranscriptTheSecondAndThirdButtonsCopyNothing) {
  storeTexts({QStringLiteral("only one")});
  ASSERT_EQ(tab.recentTranscripts().size(), 1) << "C2 and C3 are disabled";
  // Index 1 is just past the end of a list of one. The tab has to check the range before it
  // writes, so the pasteboard sees no write at all.
  tab.copyTranscript(1);
  tab.copyTranscript(2);
  EXPECT_EQ(pasteboard.writes(), 0);
  EXPECT_EQ(tab.copiedIndex(), -1);
}

TEST_F(TrayPanelNowTabTest, CopiedIsNotShownWhenTheClipboardDidNotKeepTheText) {
  storeTexts({QStringLiteral("lost on the way")});
  // The pasteboard still counts a write but does not keep its text, so the tab can notice the loss
  // only by checking after it has written.
  pasteboard.loseEveryWrite();
  tab.copyTranscript(0);
  // One write shows that the copy was tried, and that the missing feedback comes from its result.
  EXPECT_EQ(pasteboard.writes(), 1);
  EXPECT_EQ(tab.copiedIndex(), -1);
  // Nothing is shown, so there is nothing for the timer to clear later.
  EXPECT_FALSE(reset->isArmed());
}

TEST_F(TrayPanelNowTabTest, ComingBackOnScreenStartsWithoutFeedback) {
  storeTexts({QStringLiteral("newest")});
  tab.copyTranscript(0);
  // Both the index and the timer must be reset: a timer left armed could fire during the next
  // showing and clear the feedback of a newer copy.
  tab.resetViewState();
  EXPECT_EQ(tab.copiedIndex(), -1);
  EXPECT_FALSE(reset->isArmed());
}

TEST_F(TrayPanelNowTabTest, WithoutTheSettingsModelsTheMenusOfferOnlyWhatNeedsNone) {
  // The system default needs no list of devices, so it is offered, and checked, even without the
  // settings model.
  const QVariantList microphones = tab.microphoneOptions();
  ASSERT_EQ(microphones.size(), 1);
  EXPECT_EQ(microphones[0].toMap()[QStringLiteral("title")], QStringLiteral("System Default"));
  EXPECT_TRUE(microphones[0].toMap()[QStringLiteral("checked")].toBool());
  EXPECT_TRUE(tab.engineOptions().isEmpty());
  EXPECT_EQ(tab.engineName(), QStringLiteral("Not installed"));
  EXPECT_TRUE(tab.engineBrand().isEmpty());
}

// With no speech model on this computer the tab says so while idle, and where to get one: the
// first run's engine step while it is unfinished (the Models page is out of reach then), the
// Models page afterwards.
TEST_F(TrayPanelNowTabTest, WithoutASpeechModelTheTabSaysSoAndWhereToGetOne) {
  ModelManagerViewModel::Dependencies dependencies;
  dependencies.defaults = std::make_shared<InMemorySettingsStore>();
  // The manager and the onboarding are declared before the tab that points to them, so they
  // outlive it.
  ModelManagerViewModel models(std::move(dependencies), modelstest::inertCallbacks());
  // Starts with the first run presented, which is what makes the first notice name the setup's
  // Engine step.
  OnboardingViewModel onboarding(true);
  // A second tab over the same model and state. It gets no timer, as nothing is copied through it.
  TrayPanelNowTab withModels{model, state, {&models, nullptr, &pasteboard, nullptr, &onboarding}};
  EXPECT_EQ(withModels.modelNotice(),
            QStringLiteral("No speech model is installed yet. Open Pellumar to download one on the setup's Engine step."));
  int changes = 0;
  // Connected after the first notice is read, so the count covers just the end of the first run.
  QObject::connect(&withModels, &TrayPanelNowTab::enginesChanged, [&changes] { ++changes; });
  // No model has been installed or removed here. The notice's text depends on the first run too,
  // so the tab has to signal this change as well, and exactly once.
  onboarding.setPresented(false);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(withModels.modelNotice(),
            QStringLiteral("No speech model is installed yet. Download one in Models: Speech Model, then Manage models\u2026"));
  EXPECT_EQ(tab.modelNotice(), QString()) << "without the model manager there is nothing to tell";
}

}  // namespace
}  // namespace pellumar::app
