/*
 * Drives the later onboarding steps, from the engine choice to the closing test dictation, through
 * the screen model alone. The hooks handed to the screen read and write plain fields of
 * LaterStepsRig, so a test sets the fields, opens a step, presses something and reads back cards,
 * canContinue(), stored settings or the recorded calls. A field is seen the next time its hook is
 * asked, but work that starts on a change, such as preparing a freshly installed engine, waits for
 * sourcesChanged(), the timer or the application coming to the front.
 */
#include <gtest/gtest.h>

#include "screens/onboarding/OnboardingFlowPreferences.h"
#include "screens/onboarding/OnboardingScreenModel.h"
#include "OnboardingStubs.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"

namespace pellumar::app {
namespace {

using Choice = VornPolishModelChoice;

// The screen over a real settings model and a made-up model manager whose state the test sets and
// whose calls it records; every earlier step is met.
struct LaterStepsRig {
  // The hooks capture this, so a rig has to stay where it was built. The settings model comes
  // first because the screen is handed a reference to it.
  LaterStepsRig() {
    settings = testing::settingsModel(identity, standard, permissions, &notifications);
    OnboardingFlow::Sources s;
    s.languageProfile = [this] { return settings->languageProfile(); };
    s.microphoneAllowed = [] { return true; };
    s.accessibilityAllowed = [] { return true; };
    s.isBusy = [this] { return busy; };
    s.isListening = [this] { return listening; };
    s.selectedEngineID = [this] { return selected; };
    s.installedEngineIDs = [this] { return installed; };
    s.engineAvailable = [](const QString&) { return std::optional<bool>(true); };
    s.isDownloadingEngine = [this](const QString& id) { return downloads.contains(id); };
    // Presence in downloads is what counts as downloading; the stored number is only the progress.
    // An engine that isn't in the map reports no download at all, not one at zero.
    s.engineDownload = [this](const QString& id) -> std::optional<OnboardingFlow::EngineDownload> {
      if (!downloads.contains(id)) return std::nullopt;
      return OnboardingFlow::EngineDownload{downloads.value(id), false};
    };
    s.refreshEngineSelection = [this] { calls << QStringLiteral("refresh"); };
    // An installed engine becomes the selected one at once. One that is absent starts a download
    // at 0 if asked to, and otherwise leaves nothing but its line in calls, with selected
    // untouched.
    s.selectEngine = [this](const QString& id, bool download) {
      calls << QStringLiteral("select %1 %2").arg(id, download ? QStringLiteral("download") : QStringLiteral("only"));
      if (installed.contains(id)) selected = id;
      else if (download) downloads.insert(id, 0);
    };
    s.cancelEngineDownload = [this](const QString& id) { downloads.remove(id); };
    s.selectedEnhancement = [this] { return enhancement; };
    // A queued download belongs to the choice that asked for it: picking another choice drops it,
    // picking the same one again keeps it.
    s.selectEnhancement = [this](Choice choice) {
      enhancement = choice;
      if (queued && *queued != choice) queued.reset();
    };
    // Formatting downloads wait behind engine downloads: with downloads empty the choice goes
    // straight to downloading, otherwise to queued. The rig never moves a queued choice on by
    // itself; a test has to do that.
    s.downloadEnhancement = [this](Choice choice) {
      if (downloads.isEmpty()) downloading = choice;
      else queued = choice;
    };
    s.downloadingEnhancement = [this] { return downloading; };
    s.queuedEnhancement = [this] { return queued; };
    s.isFormattingInstalled = [this](Choice choice) { return installedTaggers.contains(choice); };
    s.systemModelAvailability = [this] { return systemModel; };
    // Only the local text model can report a failure; a tagger has none whatever textModelFailure
    // holds.
    s.formattingDownloadFailure = [this](Choice choice) {
      return choice == Choice::qwen3_1_7b ? textModelFailure : std::nullopt;
    };
    // This rig's computer runs no local text model unless a test says so.
    s.formattingUnsupportedReason = [this](Choice choice) {
      return choice == Choice::qwen3_1_7b && !localTextModelRuns ? QStringLiteral("Qwen3 1.7B is not supported on this computer.")
                                                                 : QString();
    };
    // Shown on a card in decimal gigabytes: 250,000,000 / 1,000,000,000 is the "0.25 GB" that a
    // test below looks for.
    s.formattingBundleBytes = [](Choice) { return std::optional<qint64>(250'000'000); };
    // A machine the advice can tell nothing of: the offer is the language's alone.
    s.hardware = [] { return HardwareProfile(0, 0, QString(), 0); };
    s.systemSpeechLanguages = [] { return QSet<QString>(); };
    s.shortcutsSettled = [] { return true; };
    s.shortcutName = [this] { return shortcut; };
    // Nothing here reads the catalogue's entries, the manager's error, a formatting download's
    // progress or the microphone, or cancels one of them.
    s.engineUnsupportedReason = [this](const QString&) { return unsupported; };
    pellumar::testing::setInert(s.cancelShortcutCapture, s.usableEngines, s.engineDownloadFailure, s.refreshModels, s.engineEntry,
                                s.managerError, s.isVerifyingEnhancement, s.enhancementProgress,
                                s.cancelEnhancementDownload, s.audioLevel);
    onboarding.setCancelTest([this] { ++testCancels; });
    // Built once the hooks are filled in. The fake timer goes in too, so that tests move time by
    // hand instead of waiting.
    screen = std::make_unique<OnboardingScreenModel>(OnboardingScreenModel::Services{
        s, onboarding, *standard, *identity, *settings, testing::systemLanguages({QStringLiteral("en-US")}), timer});
    // Calls done before returning, so a test can check canContinue() right after sourcesChanged()
    // without running an event loop.
    onboarding.setPrepareEngine([this](const QString& id, const LanguageProfile&, std::stop_token,
                                       std::function<void(OnboardingViewModel::PreparationOutcome)> done) {
      prepared << id;
      done(Done{});
    });
    // The engine the step offers first is the selected, installed one.
    firstOffered = screen->flow().chosenEngineID();
    selected = firstOffered;
    installed = {firstOffered};
  }

  // Stores the step as the flow's saved progress and then shows the screen, which resumes there.
  // Fields that matter on arrival have to be set before this call: arriving at the engine step can
  // select an engine, and arriving at the formatting step can arm the timer.
  void openAt(OnboardingStep step) {
    standard->setInteger(OnboardingFlowPreferences::stepKey, static_cast<int>(step));
    screen->appear();
  }
  // Gives the first card whose value under key matches, or an empty map if there is none, so tests
  // use isEmpty() to show that a card is absent.
  QVariantMap card(const QVariantList& cards, const QString& key, const QString& value) const {
    for (const auto& c : cards) {
      if (c.toMap().value(key).toString() == value) return c.toMap();
    }
    return {};
  }
  // A card without a footer, or an empty map from card(), gives an empty string, so a missing card
  // fails a comparison instead of crashing.
  QString footerKind(const QVariantMap& card) const { return card.value(QStringLiteral("footer")).toMap().value(QStringLiteral("kind")).toString(); }

  // Holds the progress of the flow, such as the current step and the intended engine. The
  // formatting mode, the overlay settings and the mark of completion are read from identity
  // instead, so a check has to ask the right store.
  std::shared_ptr<InMemorySettingsStore> standard = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<testing::StubPermissions> permissions = std::make_shared<testing::StubPermissions>();
  std::shared_ptr<platform::FakeOneShotTimer> timer = std::make_shared<platform::FakeOneShotTimer>();
  OverlayNotifications notifications;
  OnboardingViewModel onboarding{true};
  std::unique_ptr<SettingsViewModel> settings;
  // Declared after the stores, the timer, onboarding and settings, so that it is destroyed before
  // these objects it was handed.
  std::unique_ptr<OnboardingScreenModel> screen;
  QString firstOffered;
  bool busy = false;
  bool listening = false;
  std::optional<QString> selected;
  QSet<QString> installed;
  // Engine ID to progress. Removing an entry ends the download without installing anything; a test
  // adds the engine to installed itself.
  QHash<QString, double> downloads;
  Choice enhancement = Choice::rules;
  std::optional<Choice> downloading;
  std::optional<Choice> queued;
  // Holds the installed local text model as well as taggers: tests insert qwen3_1_7b here to end
  // its download with success.
  QSet<Choice> installedTaggers;
  // Starts as unsupported, so the system model has no card until a test changes this.
  LocalIntelligenceAvailability systemModel = LocalIntelligenceAvailability::unsupportedOS;
  bool localTextModelRuns = false;
  // Why every engine cannot run here; empty: every one can.
  QString unsupported;
  std::optional<EngineDownloadFailure> textModelFailure;
  // Records refreshes and engine selections in the order they came; the other hooks leave no trace
  // here.
  QStringList calls;
  QStringList prepared;
  QString shortcut = QStringLiteral("Ctrl+Alt+Space");
  int testCancels = 0;
};

TEST(OnboardingLaterSteps, ACardPressOnlyChoosesAndTheDownloadButtonDownloads) {
  LaterStepsRig rig;
  // The rig starts with its first offered engine installed and selected; both have to go for the
  // card to offer a download.
  rig.selected.reset();
  rig.installed.clear();
  rig.openAt(OnboardingStep::model);
  const QVariantList cards = rig.screen->engineCards();
  ASSERT_FALSE(cards.isEmpty());
  EXPECT_EQ(cards.first().toMap().value(QStringLiteral("badge")).toString(), QStringLiteral("Recommended"));
  for (int i = 1; i < cards.size(); ++i)
    EXPECT_TRUE(cards[i].toMap().value(QStringLiteral("badge")).toString().isEmpty()) << "only the first is recommended";
  const QString id = cards.first().toMap().value(QStringLiteral("id")).toString();
  EXPECT_EQ(rig.footerKind(cards.first().toMap()), QStringLiteral("download"));

  // Opening the step may have recorded calls of its own; only those of the press are to be
  // compared.
  rig.calls.clear();
  rig.screen->chooseEngine(id);
  // The whole list is compared, so the order counts too: the selection is refreshed before the
  // engine is selected, and the selection asks for no download.
  EXPECT_EQ(rig.calls, (QStringList{QStringLiteral("refresh"), QStringLiteral("select %1 only").arg(id)}));
  EXPECT_TRUE(rig.downloads.isEmpty()) << "a press starts no download";
  // The choice is remembered even though the engine isn't installed and therefore isn't selected.
  EXPECT_EQ(OnboardingFlowPreferences::intendedEngineID(*rig.standard), id);
  EXPECT_FALSE(rig.screen->canContinue());

  rig.screen->downloadEngine(id);
  EXPECT_TRUE(rig.downloads.contains(id));
  rig.screen->sourcesChanged();
  EXPECT_EQ(rig.footerKind(rig.card(rig.screen->engineCards(), QStringLiteral("id"), id)), QStringLiteral("downloadStatus"));
  EXPECT_FALSE(rig.screen->canContinue()) << "not while it downloads";

  // The download ends: the model manager installs and selects it, and the flow prepares it.
  rig.downloads.remove(id);
  rig.installed.insert(id);
  rig.selected = id;
  rig.screen->sourcesChanged();
  // Comparing the whole list also shows that the engine was prepared just once.
  EXPECT_EQ(rig.prepared, QStringList{id});
  EXPECT_TRUE(rig.screen->canContinue());
  EXPECT_EQ(rig.footerKind(rig.card(rig.screen->engineCards(), QStringLiteral("id"), id)), QStringLiteral("ready"));
}

TEST(OnboardingLaterSteps, ArrivingAtTheEngineStepSelectsAChosenEngineThatIsHereAgain) {
  LaterStepsRig rig;
  rig.selected.reset();
  // Read while nothing is selected, then marked as installed: the chosen engine is on the
  // computer, but the model manager has no selection.
  const QString chosen = rig.screen->flow().chosenEngineID();
  rig.installed = {chosen};
  rig.openAt(OnboardingStep::model);
  EXPECT_TRUE(rig.calls.contains(QStringLiteral("select %1 only").arg(chosen))) << qPrintable(rig.calls.join(u'|'));
  EXPECT_EQ(rig.selected, chosen);
  EXPECT_EQ(OnboardingFlowPreferences::intendedEngineID(*rig.standard), chosen);

  // With the engine absent, arriving must not ask for a selection at all, not even one that starts
  // no download.
  LaterStepsRig absent;
  absent.selected.reset();
  absent.installed.clear();
  absent.openAt(OnboardingStep::model);
  for (const QString& call : absent.calls) EXPECT_FALSE(call.startsWith(QStringLiteral("select"))) << qPrintable(call);
}

// A language that no engine here can dictate: the step says so and sends the user back to choose
// another, instead of a card that cannot be used beside a Continue that never comes on.
TEST(OnboardingLaterSteps, ALanguageNoEngineHereDictatesSaysToChooseAnother) {
  LaterStepsRig rig;
  rig.openAt(OnboardingStep::model);
  const QString usual = rig.screen->modelDetail();
  EXPECT_TRUE(usual.startsWith(QStringLiteral("These engines support "))) << qPrintable(usual);
  // The same reason is given for whichever engine is asked about, which leaves the language
  // without a usable one.
  rig.unsupported = QStringLiteral("No runtime.");
  rig.installed.clear();
  rig.selected.reset();
  rig.screen->sourcesChanged();
  EXPECT_EQ(rig.screen->modelDetail(),
            QStringLiteral("No speech engine on this computer can dictate %1. Go Back and choose another language to continue.")
                .arg(rig.settings->languageProfileName()));
  EXPECT_FALSE(rig.screen->canContinue());
  // Back has to work while Continue is off, or there would be no way to reach another language.
  rig.screen->back();
  EXPECT_EQ(rig.screen->step(), OnboardingStep::language);
}

TEST(OnboardingLaterSteps, CardsAreDisabledWhileADictationIsUnderway) {
  LaterStepsRig rig;
  rig.openAt(OnboardingStep::model);
  EXPECT_FALSE(rig.screen->dictationUnderway());
  rig.listening = true;
  // No sourcesChanged() is needed: the screen asks the isListening hook when the question is put.
  EXPECT_TRUE(rig.screen->dictationUnderway());
  EXPECT_FALSE(rig.screen->canContinue());
}

TEST(OnboardingLaterSteps, EveryFormattingPressStoresTheChoiceAndTheSmartMode) {
  LaterStepsRig rig;
  rig.openAt(OnboardingStep::formatting);
  // Choices reach the screen by their string names, the same values the cards carry under
  // "choice".
  rig.screen->chooseFormatting(VornPolishModelChoices::toString(Choice::vellocOndrel));
  EXPECT_EQ(rig.enhancement, Choice::vellocOndrel);
  // The choice itself goes to the model manager's hook, while the mode is stored in identity; one
  // press has to do both.
  EXPECT_EQ(TranscriptFormattingPreferences::load(*rig.identity), TranscriptFormattingMode::smart);
  EXPECT_FALSE(rig.screen->canContinue()) << "chosen but not on this computer";
}

// A tagger formats once it is installed here (its bundle and the ONNX runner), and its files are
// never fetched: a card not installed says formatting does not use it, offers no download and
// asking for one downloads nothing; an installed one is "Ready" and can be chosen on.
TEST(OnboardingLaterSteps, ATaggerIsReadyOnlyOnceInstalledAndNeverDownloaded) {
  LaterStepsRig rig;
  rig.openAt(OnboardingStep::formatting);
  // With an engine download running, a formatting download that was wrongly asked for would land
  // in queued and not in downloading, which is why both fields are checked below.
  rig.downloads.insert(QStringLiteral("parakeet-ultra"), 0.5);
  for (const Choice tagger : {Choice::vellocOndrel, Choice::vellocCavrel}) {
    const QString name = VornPolishModelChoices::toString(tagger);
    const auto footer = rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), name).value(QStringLiteral("footer")).toMap();
    EXPECT_EQ(footer.value(QStringLiteral("kind")).toString(), QStringLiteral("unsupported")) << qPrintable(name);
    EXPECT_EQ(footer.value(QStringLiteral("label")).toString(),
              QStringLiteral("Formatting doesn't use this model on this computer yet."));
    rig.screen->downloadFormatting(name);
    EXPECT_FALSE(rig.downloading.has_value()) << qPrintable(name);
    EXPECT_FALSE(rig.queued.has_value()) << qPrintable(name);
    // Takes effect on the next formattingCards() call, which builds the cards from the hooks
    // again.
    rig.installedTaggers.insert(tagger);
    const auto installed = rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), name);
    EXPECT_EQ(rig.footerKind(installed), QStringLiteral("ready")) << "installed, formatting uses it";
    rig.screen->downloadFormatting(name);
    EXPECT_FALSE(rig.downloading.has_value()) << "an installed tagger is not fetched again";
  }
  // Asking to download a tagger doesn't choose it either, unlike the local text model, which
  // becomes the choice when its download is asked for.
  EXPECT_EQ(rig.enhancement, Choice::rules);
  rig.screen->chooseFormatting(VornPolishModelChoices::toString(Choice::vellocCavrel));
  EXPECT_TRUE(rig.screen->canContinue()) << "an installed tagger lets the first run go on";
}

TEST(OnboardingLaterSteps, TheLocalTextModelIsOfferedForDownloadWhereItRuns) {
  LaterStepsRig rig;
  rig.localTextModelRuns = true;
  rig.openAt(OnboardingStep::formatting);
  const QString qwen = VornPolishModelChoices::toString(Choice::qwen3_1_7b);
  const auto card = rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), qwen);
  EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("Qwen3 1.7B"));
  EXPECT_EQ(rig.footerKind(card), QStringLiteral("download"));
  rig.screen->downloadFormatting(qwen);
  // Goes straight to downloading and not to queued, because no engine download is running.
  EXPECT_EQ(rig.downloading, Choice::qwen3_1_7b);

  // A failed download is told on the card, in the words a user can act on, with its Retry.
  rig.downloading.reset();
  // Carries a message for the user and a technical detail; the card's label has to show the first
  // and leave out the host name in the second.
  rig.textModelFailure = EngineDownloadFailure{EngineDownloadFailure::Kind::noConnection,
                                               QStringLiteral("No connection to the model server."),
                                               QStringLiteral("Host huggingface.co not found")};
  const auto failed = rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), qwen);
  EXPECT_EQ(rig.footerKind(failed), QStringLiteral("failed"));
  EXPECT_EQ(failed.value(QStringLiteral("footer")).toMap().value(QStringLiteral("label")).toString(),
            QStringLiteral("No connection to the model server."));
}

// The local text model is optional: its download never keeps the user on the step, a failed one
// leaves Continue there, the card is ready once the model is installed (with its size on the
// maker line), and the choice survives the application coming to the front again.
TEST(OnboardingLaterSteps, TheLocalTextModelsDownloadNeverStrandsTheFormattingStep) {
  LaterStepsRig rig;
  rig.localTextModelRuns = true;
  rig.openAt(OnboardingStep::formatting);
  OnboardingFlow& flow = rig.screen->flow();
  ASSERT_EQ(flow.step(), OnboardingStep::formatting);
  const QString qwen = VornPolishModelChoices::toString(Choice::qwen3_1_7b);
  EXPECT_TRUE(rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), qwen)
                  .value(QStringLiteral("maker"))
                  .toString()
                  .contains(QStringLiteral("0.25 GB")));
  rig.screen->downloadFormatting(qwen);
  EXPECT_EQ(rig.enhancement, Choice::qwen3_1_7b);
  EXPECT_TRUE(flow.canContinue()) << "downloading";
  // Coming to the front checks the choice again, and one that can't be used falls back to the
  // rules. A running download has to count as usable here, though nothing is installed yet.
  flow.applicationBecameActive();
  EXPECT_EQ(rig.enhancement, Choice::qwen3_1_7b) << "not reverted to the rules";

  rig.downloading.reset();
  rig.textModelFailure = EngineDownloadFailure{EngineDownloadFailure::Kind::noConnection,
                                               QStringLiteral("No connection to the model server."), QString()};
  // Continue depends on the reason the model is missing: a running or failed download lets the
  // user go on, while a choice that is neither installed, downloading nor failed, as after the
  // reset below, does not.
  EXPECT_TRUE(flow.canContinue()) << "its download failed: the rules format meanwhile";
  rig.textModelFailure.reset();
  EXPECT_FALSE(flow.canContinue()) << "chosen, never downloaded";

  rig.installedTaggers.insert(Choice::qwen3_1_7b);
  const auto ready = rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), qwen);
  EXPECT_EQ(rig.footerKind(ready), QStringLiteral("ready"));
  EXPECT_TRUE(flow.canContinue());
  // The same check as above, now with the model installed instead of downloading.
  flow.applicationBecameActive();
  EXPECT_EQ(rig.enhancement, Choice::qwen3_1_7b);
  flow.continueForward();
  EXPECT_EQ(flow.step(), OnboardingStep::hud);
}

TEST(OnboardingLaterSteps, TheFormattingStepAsksForTheSystemModelEveryFiveSecondsOnlyWhileItIsGettingReady) {
  LaterStepsRig rig;
  // Set before the step opens, since arriving there is what arms the timer.
  rig.systemModel = LocalIntelligenceAvailability::modelNotReady;
  rig.openAt(OnboardingStep::formatting);
  EXPECT_EQ(rig.screen->formattingCards().size(), 3);
  ASSERT_TRUE(rig.timer->isArmed());
  EXPECT_EQ(rig.timer->armedSeconds(), 5.0);
  // Firing finds the model still not ready and arms the timer again. The next five seconds, ten in
  // all, find it available, and polling stops.
  rig.timer->advance(5);
  EXPECT_TRUE(rig.timer->isArmed()) << "still getting ready: asked again later";
  // No sourcesChanged() follows: the timer alone has to notice the new state and bring the card.
  rig.systemModel = LocalIntelligenceAvailability::available;
  rig.timer->advance(5);
  EXPECT_EQ(rig.screen->formattingCards().size(), 4) << "the fourth card arrives without a press";
  EXPECT_FALSE(rig.timer->isArmed());

  // Elsewhere in the flow nothing is asked.
  rig.systemModel = LocalIntelligenceAvailability::modelNotReady;
  // The timer stopped once the model was available, so it takes this call to see the changed state
  // and start asking again.
  rig.screen->applicationBecameActive();
  EXPECT_TRUE(rig.timer->isArmed());
  // The rules are still the choice and need no download, so Continue moves on, and leaving the
  // step has to disarm the timer.
  rig.screen->continueForward();
  EXPECT_EQ(rig.screen->step(), OnboardingStep::hud);
  EXPECT_FALSE(rig.timer->isArmed());
}

// The system model here is the installed local text model's formatter: when the model manager
// says the download has ended, the step shows that card at once, without being left and shown again.
TEST(OnboardingLaterSteps, TheSystemModelCardComesAsSoonAsTheTextModelsDownloadEnds) {
  LaterStepsRig rig;
  rig.localTextModelRuns = true;
  rig.openAt(OnboardingStep::formatting);
  ASSERT_EQ(rig.screen->step(), OnboardingStep::formatting);
  const QString qwen = VornPolishModelChoices::toString(Choice::qwen3_1_7b);
  const QString system = VornPolishModelChoices::toString(Choice::systemModel);
  rig.screen->downloadFormatting(qwen);
  EXPECT_TRUE(rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), system).isEmpty());

  int changes = 0;
  // Connected after the download press, so the count covers only what the end of the download
  // causes.
  QObject::connect(rig.screen.get(), &OnboardingScreenModel::changed, [&changes] { ++changes; });
  rig.downloading.reset();
  rig.installedTaggers.insert(Choice::qwen3_1_7b);
  rig.systemModel = LocalIntelligenceAvailability::available;
  rig.screen->sourcesChanged();
  // At least one, since how many signals a single refresh sends is not part of the promise.
  EXPECT_GE(changes, 1);
  const auto card = rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), system);
  ASSERT_FALSE(card.isEmpty()) << "the card is there without leaving the step";
  EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("System model"));
  EXPECT_EQ(rig.footerKind(card), QStringLiteral("ready"));
  EXPECT_EQ(rig.enhancement, Choice::qwen3_1_7b) << "the user's own choice stays";
  EXPECT_EQ(rig.footerKind(rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), qwen)), QStringLiteral("ready"));

  // Removed again (from the Models page) while the step shows: the card goes, and a choice of it
  // falls back to the rules as it does when the application comes to the front.
  rig.screen->chooseFormatting(system);
  rig.installedTaggers.remove(Choice::qwen3_1_7b);
  rig.systemModel = LocalIntelligenceAvailability::unsupportedOS;
  rig.screen->sourcesChanged();
  EXPECT_TRUE(rig.card(rig.screen->formattingCards(), QStringLiteral("choice"), system).isEmpty());
  // The fallback is the rules, not the text model that was chosen before, which is gone as well.
  EXPECT_EQ(rig.enhancement, Choice::rules);
}

TEST(OnboardingLaterSteps, AHUDPositionWritesItsKeyAndAnnouncesItOnce) {
  LaterStepsRig rig;
  rig.openAt(OnboardingStep::hud);
  struct {
    int value = 0;
    int count() const { return value; }
  } announced;
  // The settings model was built with this same object, so both the style set through settings and
  // the position set through the screen are counted here.
  QObject::connect(&rig.notifications, &OverlayNotifications::didChange, [&announced] { ++announced.value; });
  rig.settings->chooseRecordingHUDStyle(QStringLiteral("floatingPanel"));
  EXPECT_EQ(announced.count(), 1);
  EXPECT_EQ(rig.identity->stringValue(OverlayPreferences::hudStyleKey), QStringLiteral("floatingPanel"));
  rig.screen->chooseHUDPosition(QStringLiteral("topRight"));
  // One more than after the style change: each accepted press announces once, even though the
  // position goes through the screen to the settings.
  EXPECT_EQ(announced.count(), 2);
  EXPECT_EQ(rig.identity->stringValue(OverlayPreferences::hudPositionKey), QStringLiteral("topRight"));
  EXPECT_EQ(rig.settings->recordingHUDPosition(), RecordingHUDPosition::topRight);
  // A name that matches no position is dropped before anything is written, so both the count and
  // the stored key stay as they were.
  rig.screen->chooseHUDPosition(QStringLiteral("nowhere"));
  EXPECT_EQ(announced.count(), 2) << "an unknown position changes nothing";
  EXPECT_EQ(rig.identity->stringValue(OverlayPreferences::hudPositionKey), QStringLiteral("topRight"));
  // Stops the test if the list is shorter, since the next check reads index 4.
  ASSERT_EQ(rig.screen->hudPositions().size(), 6);
  EXPECT_EQ(rig.screen->hudPositions()[4].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Bottom middle"));
}

TEST(OnboardingLaterSteps, TheTestStepTakesDictationsOnlyWhileItIsShown) {
  LaterStepsRig rig;
  // Opened one step early, so that the test is seen to become visible by moving forward.
  rig.openAt(OnboardingStep::hud);
  EXPECT_FALSE(rig.onboarding.isTestVisible());
  rig.screen->continueForward();
  ASSERT_EQ(rig.screen->step(), OnboardingStep::test);
  EXPECT_TRUE(rig.onboarding.isTestVisible());
  EXPECT_EQ(rig.screen->continueTitle(), QStringLiteral("Start using Pellumar"));
  // The returned session ties a transcript to this run of the test; receive() is given it along
  // with the text.
  const QUuid session = rig.onboarding.beginTest();
  rig.listening = true;
  EXPECT_EQ(rig.screen->testStatus(), QStringLiteral("listening"));
  rig.listening = false;
  // The status follows the hooks: listening first, then processing while busy, and complete once
  // both are off and the text has come in.
  rig.busy = true;
  EXPECT_EQ(rig.screen->testStatus(), QStringLiteral("processing"));
  rig.busy = false;
  EXPECT_TRUE(rig.onboarding.receive(QStringLiteral("Hello there."), session));
  EXPECT_EQ(rig.screen->testStatus(), QStringLiteral("complete"));
  // Tile 2 tells the formatter, here the rules nobody changed, and tile 3 the shortcut from the
  // rig.
  const auto tiles = rig.screen->summaryTiles();
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_EQ(tiles[2].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("Pellumar Rules"));
  EXPECT_EQ(tiles[3].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("Ctrl+Alt+Space"));
  EXPECT_TRUE(tiles[3].toMap().value(QStringLiteral("ready")).toBool());
  EXPECT_TRUE(rig.screen->testDetail().startsWith(QStringLiteral("Press Ctrl+Alt+Space to start")))
      << qPrintable(rig.screen->testDetail());

  rig.screen->back();
  EXPECT_FALSE(rig.onboarding.isTestVisible()) << "leaving the step ends the test";
  EXPECT_EQ(rig.testCancels, 1) << "and the dictation it was awaiting";
  // The first call returns from the HUD step to the test step, the second finishes: it closes the
  // onboarding and stores its completion in identity.
  rig.screen->continueForward();
  rig.screen->continueForward();
  EXPECT_FALSE(rig.onboarding.isPresented());
  EXPECT_EQ(rig.identity->boolValue(OnboardingPreferences::completionKey), true);
}

}  // namespace
}  // namespace pellumar::app
