/*
 * Builds one settings window step by step in the constructor: a page's services are filled from
 * fakes, its model is made, and the result goes to the controller that the DictationPageRig member
 * already holds. Pages given through the window's use calls are handed over as unique_ptr, while
 * those set on root() stay owned by the rig and are passed as raw pointers. Later steps lean on
 * earlier ones: the profile made for the Dictionary and the history model both serve the Privacy
 * page too. Members are declared in the order they depend on each other, so teardown runs from the
 * window back to the stores.
 */
#pragma once

// The settings window with every section's page over the model it shows in the application:
// fakes of the desktop, stores in memory or in a temporary folder, a little history, a month of
// insights and the models' catalogue, so that a page shows its real content rather than its frame.
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

#include "DictationPageRig.h"
#include "dictation/support/BreakableHistoryAccess.h"
#include "dictation/support/DictationTestDoubles.h"
#include "filetranscription/CoordinatorRig.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "history/support/HistoryRecord.h"
#include "insightspage/window/MonthOfUse.h"
#include "settingswindow/window/InertWindowHooks.h"
#include "models/InertModelManagerCallbacks.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/updates/ApplicationUpdater.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"
#include "pellumar/testing/fakes/desktop/FakeFileManager.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/historypage/HistoryPageModel.h"
#include "screens/insightspage/InsightsScreen.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/permissionspage/PermissionsScreen.h"
#include "screens/privacypage/UsageStatsRetention.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "screens/snippets/SnippetsPage.h"
#include "screens/transcribepage/TranscribeScreen.h"
#include "screens/updates/AppUpdater.h"
#include "screens/updates/UpdatesViewModel.h"
#include "screens/voiceprofile/VoiceProfileScreen.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app::testing {

// A dictation of the history, `daysBack` days before now.
inline storage::DictationRecord pastDictation(const QString& text, int daysBack, storage::DictationCategory category,
                                              std::optional<QString> app) {
  // An hour is taken off as well as the days, so 0 gives a record one hour old and 1 gives one
  // about 25 hours old; none carries the present moment.
  return historyRecord(text, QDateTime::currentDateTime().addDays(-daysBack).addSecs(-3600), category, std::move(app));
}

// Owns what the pages look at through references and raw pointers, so it has to outlive any use of
// the window. A new model belongs among the private members after whatever it refers to, and
// before `pages`.
class EveryPageRig {
 public:
  // The members are all constructed before this body runs, so each step may use the stores and
  // fakes at once. The order of the steps matters where one takes what another made.
  EveryPageRig() {
    SettingsWindowController& window = *pages.controller;
    SettingsViewModel& settings = pages.model();

    // Keyboard and Permissions, over the settings model and the shortcuts of a first run.
    settings.shortcutsApplied({HotKeyConfiguration::dictationDefault(), HotKeyConfiguration::pasteLastDefault(),
                               HotKeyConfiguration::editSelectionDefault(), HotKeyConfiguration::nextLanguageDefault()});
    // The rig keeps this model because two pages need it: root() gets a raw pointer, and
    // KeyboardScreen below gets a reference.
    shortcuts = std::make_unique<ShortcutSettingsModel>(ShortcutSettingsModel::Initial{}, windowtest::inertShortcutsDelegate());
    window.root().setShortcuts(shortcuts.get());
    DictationLinksCard::Services links;
    links.standardStore = pages.settings.standard;
    links.pasteboard = sharedPasteboard;
    // The scheduled function is dropped, not run later, so nothing the links card puts off happens
    // in a test.
    links.schedule = [](int, std::function<void()>) {};
    window.useKeyboardAndPermissionsPages(std::make_unique<KeyboardScreen>(*shortcuts, settings, std::move(links)),
                                          std::make_unique<PermissionsScreen>(settings));

    // Models, over the catalogue with nothing installed yet.
    ModelsPageModel::Actions actions;
    // The hooks have to be filled before the struct is moved into the page model; afterwards
    // `actions` no longer holds them.
    pellumar::testing::setInert(actions.selectEngine, actions.cancelDownload, actions.refresh,
                                actions.setLanguageProfile);
    window.useModelsPage(std::make_unique<ModelsPageModel>(pages.standard, std::move(actions)));
    // Just the two catalogue lists are filled; the other inputs keep their defaults, which is what
    // leaves nothing installed. They are set through modelsPage(), so the page has to be handed
    // over first.
    ModelsPageInputs inputs;
    inputs.whisperModels = VerifiedModelCatalog::allModels();
    inputs.engines = VerifiedEngineCatalog::engines();
    window.modelsPage()->setInputs(inputs);

    // Personalisation: its Formatting content and its Dictionary, over two replacements in a real store.
    FormattingPageModel::Sources sources;
    // These three answers describe a computer with no formatting model on disk, no reason against
    // any choice and no known size for the text model.
    sources.installedChoices = [] { return FormattingModelChoices::Installed{}; };
    sources.unsupportedReason = [](VornPolishModelChoice) { return QString(); };
    sources.textModelBytes = [] { return std::optional<qint64>(); };
    window.useFormattingPage(std::make_unique<FormattingPageModel>(*pages.settings.defaults, settings, std::move(sources)));
    // The callback ignores its answer, and the vault is looked at straight after the call. Without
    // a vault the rig still builds, but the Dictionary then has no replacements.
    learning.resolveVault([](auto) {});
    if (learning.vault) {
      for (const auto& [heard, written] : {std::pair{"teh", "the"}, std::pair{"cube control", "kubectl"}}) {
        (void)learning.vault->addCorrectionRule(QString::fromUtf8(heard), QString::fromUtf8(written),
                                                CorrectionLanguageScope::all, QUuid::createUuid(),
                                                QDateTime::currentDateTime(), CorrectionRuleOrigin::manual);
      }
    }
    VoiceProfileViewModel::Services profileServices;
    // The profile gets a settings store of its own, so what it writes does not reach `identity` or
    // the stores of the other pages.
    profileServices.defaults = std::make_shared<InMemorySettingsStore>();
    profileServices.history = &learningAccess;
    profile = std::make_unique<VoiceProfileViewModel>(std::move(profileServices));
    VoiceProfileScreen::Services panels;
    pellumar::testing::setInert(panels.chooseImportFile, panels.chooseExportFile);
    dictionary = std::make_unique<VoiceProfileScreen>(*profile, std::move(panels));
    // The screen refers to the profile and the window to the screen, so both stay members of the
    // rig; the profile is declared first and therefore goes last.
    window.root().setVoiceProfilePage(dictionary.get());

    // Snippets, an empty library.
    snippetsLibrary = std::make_unique<SnippetsViewModel>(identity);
    SnippetsPage::Services snippetServices;
    snippetServices.installedApps = [] { return QList<SnippetAppChoice>{}; };
    pellumar::testing::setInert(snippetServices.chooseImportFile, snippetServices.chooseExportFile);
    snippets = std::make_unique<SnippetsPage>(*snippetsLibrary, std::move(snippetServices));
    window.root().setSnippetsPage(snippets.get());

    // History: a few dictations of this week, kept with the user's consent.
    storage::HistoryPreferences(identity).setHistoryEnabled(true);
    storage::HistoryPreferences(identity).setHasMadeHistoryChoice(true);
    // The inventory is set by hand and is not counted from the three records below, so changing
    // the records leaves it as it is.
    vault.inventory = {12, 1};
    vault.recentRecords = {
        pastDictation(QStringLiteral("Send the quarterly numbers to Dana before the review on Thursday."), 0,
                      storage::DictationCategory::email, QStringLiteral("Thunderbird")),
        pastDictation(QStringLiteral("The deployment script now checks the cluster with kubectl before it rolls out the "
                                     "new build, and it stops when a node reports an unhealthy state."),
                      0, storage::DictationCategory::development, QStringLiteral("Kate")),
        pastDictation(QStringLiteral("Pick up the prints on the way home."), 1, storage::DictationCategory::notes,
                      std::nullopt)};
    // Both lists of the fake hold the same three dictations, so a change to the records above
    // reaches each of them.
    vault.historyRecords = vault.recentRecords;
    history = std::make_unique<HistoryViewModel>(historyModelServices(identity, vault.provider()));
    pellumar::testing::setInert(history->onHistoryChanged);
    window.useHistoryPage(
        std::make_unique<HistoryPageModel>(*history, historyPageServices(pages.standard, &pasteboard, applications)));
    // The first load comes after the records are in the vault and the page has its model. A test
    // that needs the dictations on show calls loadHistory() once the window is up.
    history->refresh();
    FakeHistoryVault::settle();

    // Insights: a month of use, fixed in time.
    InsightsScreen::Services insightsServices{pages.standard, report, QLocale(QLocale::English, QLocale::UnitedStates)};
    // Range and time are read from the rig through `this`. Since select does nothing, picking
    // another range leaves the report's own range in place.
    insightsServices.range = [this] { return report.range; };
    insightsServices.errorMessage = [] { return QString(); };
    insightsServices.select = [](storage::InsightsRange) {};
    insightsServices.refresh = [] {};
    insightsServices.now = [this] { return now; };
    insightsServices.selectedInterval = [] { return std::optional<storage::DateInterval>(); };
    window.useInsightsPage(std::make_unique<InsightsScreen>(std::move(insightsServices)));

    // Transcribe: an empty queue, no engine yet.
    TranscribeScreen::Services transcribeServices;
    transcribeServices.pasteboard = &pasteboard;
    transcribeServices.fileManager = &files;
    transcribeServices.homeFolder = transcripts.root.path();
    // Transcribe follows the real clock, unlike Insights above, whose time is fixed.
    transcribeServices.now = [] { return QDateTime::currentDateTime(); };
    pellumar::testing::setInert(transcribeServices.chooseRecordings, transcribeServices.chooseExportFile,
                                transcribeServices.chooseFolder, transcribeServices.openFolder);
    // The coordinator comes from `transcripts`, whose temporary root also serves as the home
    // folder; that member is declared before `transcribe` and so outlives it.
    transcribe = std::make_unique<TranscribeScreen>(transcripts.make(), *transcripts.defaults, std::move(transcribeServices));
    window.root().setTranscribePage(transcribe.get());

    // Settings, Insertions and About.
    models = std::make_unique<ModelManagerViewModel>(
        modelstest::offlineDependencies(std::make_shared<InMemorySettingsStore>(), support.path()),
        modelstest::inertCallbacks());
    UsageStatsRetention::Services usageServices;
    // Both answers are given before the call returns, and nothing is stored: writing true answers
    // true, yet a later read answers false again.
    usageServices.read = [](UsageStatsRetention::Answer answer) { answer(false, std::nullopt); };
    usageServices.write = [](bool enabled, UsageStatsRetention::Answer answer) { answer(enabled, std::nullopt); };
    usage = std::make_unique<UsageStatsRetention>(std::move(usageServices));
    PrivacyScreen::Services privacy;
    privacy.voiceProfile = profile.get();
    privacy.models = models.get();
    privacy.usageStats = usage.get();
    // Reports no dictation under way, so the Privacy page is not held back by one.
    privacy.dictationIsIdle = [] { return true; };
    pellumar::testing::setInert(privacy.openModels, privacy.didEraseEverything);
    // The applications go into the shared fake that the History page was given earlier, and they
    // are there before InsertionsScreen is made over it below.
    for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR")},
             {QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")},
             {QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")}})
      applications->installedApplications.push_back({id, {name, QString()}});
    AppUpdater::Services updaterServices;
    updaterServices.defaults = std::make_shared<InMemorySettingsStore>();
    // The factory yields an updater that is unavailable, so the Updates model is built without a
    // working update service behind it.
    updaterServices.makeUpdater = platform::makeUnavailableApplicationUpdater;
    pellumar::testing::setInert(updaterServices.presentAlertHost);
    updater = std::make_unique<AppUpdater>(std::move(updaterServices));
    // The version given here is the one in the heading of the change notes below, 0.1.0; change
    // the two together if the notes are to describe the running version.
    updates = std::make_unique<UpdatesViewModel>(*updater, QStringLiteral("0.1.0"), QStringLiteral("1"));
    AboutScreen::Services about = windowtest::aboutServices(pasteboard, *updates, [] {
      return std::optional<QString>(QStringLiteral("## [0.1.0] - 2026-12-01\n### Added\n- The **Settings** page.\n"));
    });
    // The three pages are handed over in one call, so the history, the profile, the models, the
    // usage setting and the updates all have to exist by now.
    window.usePrivacyPages(std::make_unique<PrivacyScreen>(*history, std::move(privacy)),
                           std::make_unique<InsertionsScreen>(InsertionsScreen::Services{identity, applications}),
                           std::make_unique<AboutScreen>(std::move(about)));
  }
  // The window goes before the models it shows.
  ~EveryPageRig() { pages.controller.reset(); }
  // Lambdas above hold `this`, and models hold references to members, so a copy would point into
  // the first rig. Declaring the copy deleted also means that no move is generated.
  EveryPageRig(const EveryPageRig&) = delete;
  EveryPageRig& operator=(const EveryPageRig&) = delete;

  SettingsWindowController& controller() { return *pages.controller; }
  // Loads the history again, as the window does once it is shown, and waits until the History
  // page has its dictations rather than its loading state.
  bool loadHistory() {
    // Any state other than "loading" ends the wait, so true means the load has finished and not
    // that three dictations are listed. After 30 seconds without that it returns false, which the
    // caller has to check.
    history->refresh();
    return QTest::qWaitFor([this] { return controller().historyPage()->content() != QLatin1String("loading"); }, 30'000);
  }

 private:
  // Declared before `report`, which is worked out from it: members are initialised in the order of
  // declaration, whatever the constructor does.
  const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(16, 30), QTimeZone::utc());
  const storage::InsightsReport report = monthOfUse(now);
  InMemorySettingsStore identity;
  pellumar::testing::FakePasteboard pasteboard;
  // A second pasteboard, for the links card, which takes shared ownership. What it copies does not
  // show up in `pasteboard`, which History, Transcribe and About use.
  std::shared_ptr<pellumar::testing::FakePasteboard> sharedPasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
  std::shared_ptr<platform::FakeDesktopApplications> applications = std::make_shared<platform::FakeDesktopApplications>();
  platform::FakeFileManager files;
  FakeHistoryVault vault;
  TemporaryHistoryAccess learning;
  // Refers to `learning` and is itself pointed to by the profile, so it has to stay between the
  // two.
  BreakableHistoryAccess learningAccess{learning};
  // The folder is deleted with this member; `models`, which is given its path, is declared later
  // and so is gone by then.
  QTemporaryDir support;
  CoordinatorRig transcripts;
  std::unique_ptr<ShortcutSettingsModel> shortcuts;
  std::unique_ptr<VoiceProfileViewModel> profile;
  std::unique_ptr<VoiceProfileScreen> dictionary;
  std::unique_ptr<SnippetsViewModel> snippetsLibrary;
  std::unique_ptr<SnippetsPage> snippets;
  std::unique_ptr<HistoryViewModel> history;
  std::unique_ptr<TranscribeScreen> transcribe;
  std::unique_ptr<ModelManagerViewModel> models;
  std::unique_ptr<UsageStatsRetention> usage;
  std::unique_ptr<AppUpdater> updater;
  std::unique_ptr<UpdatesViewModel> updates;

 public:
  // Declared last: its window goes first, before every model above.
  DictationPageRig pages;
};

}  // namespace pellumar::app::testing
