// The launch step that builds what the settings window, the first-run flow and the tray panel
// share: the callbacks of the first-run flow, the settings, history, insights, Voice profile,
// audio history and updates models and the file transcriptions' coordinator, and then the window's
// controller with its pages.
#include <QPointer>
#include <QTimer>

#include "screens/insightspage/AppIconCache.h"
#include "screens/settingswindow/InsightsHistoryHandOff.h"
#include "screens/insightspage/InsightsScreenWiring.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/time/SystemTimeZone.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

void PellumarApplication::configureSettingsWindow() {
  configureOnboardingCallbacks();
  // The model manager is built with the application: the engines report their state to it from
  // their first build on, which comes before this step.
  makeSettingsViewModel(std::move(settingsServices_));
  makeHistoryViewModel();
  makeInsightsViewModel();
  makeVoiceProfile();
  makeAudioHistoryViewModel();
  makeUpdates();
  makeFileTranscriptionCoordinator();
  makeSettingsWindowController();
}

void PellumarApplication::configureOnboardingCallbacks() {
  QPointer<PellumarApplication> self(this);
  onboarding_->setPrepareEngine([self](const QString& engineID, const LanguageProfile& profile, std::stop_token stop,
                                       std::function<void(OnboardingViewModel::PreparationOutcome)> done) {
    if (!self || !self->settingsWiring_) return done(unexpected(EngineFailure(EngineError::noEngineAvailable())));
    self->settingsWiring_->prepareEngine(engineID, profile, std::move(stop), std::move(done));
  });
  onboarding_->setCancelTest([self] {
    if (self && self->settingsWiring_) self->settingsWiring_->cancelTest();
  });
}

void PellumarApplication::makeInsightsViewModel() {
  InsightsViewModel::Services insights{*history_};
  insights.now = [] { return QDateTime::currentDateTime(); };
  // The report is worked out on a thread of its own, which the model's hook holds.
  insights.background = [queue = std::make_shared<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.insightsReport"))](
                            std::function<void()> work) { queue->post(std::move(work)); };
  // The Insights page's range is kept where the user's other view choices are.
  insights.defaults = standardStore_.get();
  insights.timeZone = platform::makeSystemTimeZone();
  insights.dayTurn = std::make_unique<MainLoopOneShotTimer>();
  insights_ = std::make_unique<InsightsViewModel>(std::move(insights));
}

void PellumarApplication::makeSettingsWindowController() {
  SettingsWindowController::Hooks hooks;
  // Permissions are polled only while the window is there to show them.
  hooks.beginWatchingPermissions = [this] { settings_->beginWatchingPermissions(); };
  hooks.endWatchingPermissions = [this] { settings_->endWatchingPermissions(); };
  hooks.cancelShortcutCapture = [this] {
    if (shortcutSettings_) shortcutSettings_->model().cancelShortcutCapture();
  };
  hooks.hideOnboardingTest = [this] { onboarding_->hideTest(); };
  // Opening the window reloads the usage figures of the General page and what the Voice profile
  // page shows.
  hooks.refreshInsights = [this] {
    if (insights_) insights_->refresh();
  };
  hooks.refreshVoiceProfile = [this] {
    if (voiceProfile_) voiceProfile_->refresh();
  };
  settingsWindow_ = std::make_unique<SettingsWindowController>(*standardStore_, settingsNotifications_, std::move(hooks));
  connect(&settingsWindow_->root(), &SettingsRootModel::quitRequested, this, [this] { quit(); });
  // The trigger choices live in the standard store, as the hold triggers read them.
  // Its access request is the Permissions page's; a shortcut it changes is what the other pages
  // name at once.
  ShortcutSettings::Settings shortcutSettings{[this] {
                                               settings_->requestAccessibilityAccess();
                                               return settings_->permissionsHint();
                                             },
                                             [this] { settingsShortcutsInstalled(); }};
  shortcutSettings.desktopCancelPressed = [this] {
    if (reviewAndCancelKeys_) reviewAndCancelKeys_->desktopCancelPressed();
  };
  shortcutSettings.desktopCancelShortcutBound = [this](bool bound) {
    if (reviewAndCancelKeys_) reviewAndCancelKeys_->setDesktopCancelShortcut(bound);
  };
  shortcutSettings_ = std::make_unique<ShortcutSettings>(*shortcuts_, holdTriggers_.get(), *standardStore_, captureTaps_,
                                                         std::move(shortcutSettings));
  settingsWindow_->root().setShortcuts(&shortcutSettings_->model());
  settingsWindow_->useModelManager(*modelManager_, *identityDefaults_, settings_.get());
  settingsWindow_->useDictationPage(
      std::make_unique<DictationScreen>(
          DictationScreen::Services{*settings_, identityDefaults_, overlayNotifications_, sounds_.get()}));
  connect(state_.get(), &AppState::changed, settingsWindow_->dictationPage(),
          [page = settingsWindow_->dictationPage()] { page->audio().refreshDictationActive(); });
  // The links switch lives where the link handler reads it.
  DictationLinksCard::Services links;
  links.standardStore = standardStore_;
  links.pasteboard = platform::makePasteboard();
  // The "Copied" reset; the card ignores one that outlives it.
  links.schedule = [window = settingsWindow_.get()](int delayMs, std::function<void()> work) {
    QTimer::singleShot(delayMs, window, std::move(work));
  };
  settingsWindow_->useKeyboardAndPermissionsPages(
      std::make_unique<KeyboardScreen>(shortcutSettings_->model(), *settings_, std::move(links)),
      std::make_unique<PermissionsScreen>(*settings_));
  settingsWindow_->useOverviewPage(
      std::make_unique<OverviewScreen>(OverviewScreen::Services{*settings_, insights_.get(), modelManager_.get()}));
  connect(state_.get(), &AppState::changed, settingsWindow_->overviewPage(),
          [page = settingsWindow_->overviewPage()] { page->refreshDictationActive(); });
  // A breakdown row opens History, which is made after the page.
  settingsWindow_->useInsightsPage(insightsScreenFor(
      *insights_, *standardStore_,
      openDictationsInHistory([this] { return historyViewModel_.get(); },
                              [this] { return settingsWindow_ ? &settingsWindow_->root() : nullptr; }),
      makeAppIconCache(desktopApplications())));
  makeOnboardingScreen();
  showHistoryInSettingsWindow();
  showAudioHistoryInSettingsWindow();
  makeShareSheet();
  settingsWindow_->root().setVoiceProfilePage(voiceProfilePage_.get());
  showPrivacyPagesInSettingsWindow();
  makeSnippets();
  makeCommandLineToolSection();
  makeTranscribePage();
}

}  // namespace pellumar::app
