// Pictures of the Settings section's privacy page, the Insertions page and the About page in each
// of their states, for a look by eye. A test program, never installed; it fails on any QML warning.
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "models/InertModelManagerCallbacks.h"
#include "InertWindowHooks.h"
#include "dictation/support/BreakableHistoryAccess.h"
#include "dictation/support/DictationTestDoubles.h"
#include "DesignSystem.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "screens/history/HistoryViewModel.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/privacypage/UsageStatsRetention.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "support/ShotFolder.h"
#include "screens/updates/AppUpdater.h"
#include "screens/updates/UpdatesViewModel.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

// Builds the settings window over in-memory stores and fakes, then walks it through three sections
// and saves a picture of each state. The models are made first and handed to the pages, which the
// controller owns from then on. After that the run is one long script: local flags such as
// `dictating`, `storedUsage` and `holdsCheck` stand for the outside world, and a step changes one,
// tells the model to look again and takes the picture. Steps build on the state left by earlier
// ones, so their order matters. A missed expectation is noted through `shots` and shows in the
// exit code, while a setup that cannot be made ends the run with 2.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

using pellumar::app::testing::findItem;
using pellumar::app::testing::pageFlickable;
using pellumar::app::testing::scrollTo;

namespace {

// Two releases with bold, italic, code and a link, so the sheet that shows them has each kind of
// text to draw.
const char* const releaseHistory =
    "## [0.1.0] - 2026-12-01\n"
    "### Added\n"
    "- The **Settings** page: choose what Pellumar keeps and delete it, down to *everything*.\n"
    "- Per-app insertion: paste, type or only copy in each app; see `Pellumar.insertion.appRules`.\n"
    "### Fixed\n"
    "- The About page links to [the changelog](https://pellumar.app/changelog).\n"
    "## [0.0.9] - 2026-11-02\n"
    "### Added\n"
    "- The first release of the series.\n";

// The updater of this system, whose check the pictures hold back until they have drawn the page
// while it runs.
class HeldUpdater final : public pellumar::platform::ApplicationUpdater {
 public:
  // Both references belong to the caller and must outlive this object; through them the script
  // decides from outside when a check is held and when it goes on.
  HeldUpdater(pellumar::platform::ApplicationUpdaterDelegate& delegate, pellumar::platform::ApplicationUpdaterUserDriver& driver,
              bool& holding, std::function<void()>& release)
      : inner_(pellumar::platform::makeUnavailableApplicationUpdater(delegate, driver)), holding_(holding), release_(release) {}

  pellumar::Status<pellumar::platform::UpdaterError> start() override { return inner_->start(); }
  bool canCheckForUpdates() const override { return inner_->canCheckForUpdates(); }
  bool checksInBackground() const override { return inner_->checksInBackground(); }
  bool automaticallyChecksForUpdates() const override { return inner_->automaticallyChecksForUpdates(); }
  void setAutomaticallyChecksForUpdates(bool automatic) override { inner_->setAutomaticallyChecksForUpdates(automatic); }
  std::optional<QDateTime> lastUpdateCheckDate() const override { return inner_->lastUpdateCheckDate(); }
  void checkForUpdates() override {
    if (!holding_) return inner_->checkForUpdates();
    // While held, nothing reaches the inner updater; the check is parked in the caller's function
    // instead. The closure uses `this`, so it may run only while this updater lives, and a second
    // held check would replace the first.
    release_ = [this] { inner_->checkForUpdates(); };
  }

 private:
  std::unique_ptr<pellumar::platform::ApplicationUpdater> inner_;
  bool& holding_;
  std::function<void()>& release_;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Made right after the application and before any window; it keeps the pictures' clock, saves
  // them and collects the failures.
  pellumar::app::testing::ShotFolder shots(app);
  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  using namespace pellumar;
  using namespace pellumar::app;
  pellumar::InMemorySettingsStore identity;
  pellumar::storage::HistoryPreferences(identity).setHistoryEnabled(true);
  pellumar::app::testing::FakeHistoryVault vault;
  // The counts the page shows at first; the script later sets them to zero for the erased state.
  vault.inventory = {12, 1};
  bool dictating = false;
  auto historyServices = pellumar::app::testing::historyModelServices(identity, vault.provider());
  // Read through a reference, so flipping the local flag is enough to change the answer, though
  // not to make a page ask again.
  historyServices.isDictationActive = [&] { return dictating; };
  HistoryViewModel history(std::move(historyServices));
  pellumar::testing::setInert(history.onHistoryChanged);
  // Lets the vault's pending answers arrive, so the history model has its counts before a page is
  // built on it.
  pellumar::app::testing::FakeHistoryVault::settle();

  QTemporaryDir support;
  ModelManagerViewModel::Dependencies dependencies;
  dependencies.defaults = std::make_shared<pellumar::InMemorySettingsStore>();
  dependencies.locations = std::make_shared<pellumar::platform::FakeFileLocations>(support.path());
  dependencies.languages = std::make_shared<pellumar::platform::FakePreferredLanguages>();
  ModelDownloadTransport transport;
  // The loopback address, so a request to the hub stays on this machine.
  transport.hub = {QStringLiteral("127.0.0.1"), 9};
  dependencies.downloader = VerifiedModelDownloader(transport);
  dependencies.catalogue = {VerifiedModelCatalog::allModels(), VerifiedEngineCatalog::engines()};
  ModelManagerViewModel models(std::move(dependencies), modelstest::inertCallbacks());

  bool storedUsage = false;
  UsageStatsRetention::Services usageServices;
  // Both services answer within the call, so no picture has to wait for the usage setting. The
  // second argument is left empty, as neither of them fails here.
  usageServices.read = [&](UsageStatsRetention::Answer answer) { answer(storedUsage, std::nullopt); };
  usageServices.write = [&](bool enabled, UsageStatsRetention::Answer answer) {
    storedUsage = enabled;
    answer(enabled, std::nullopt);
  };
  UsageStatsRetention usage(std::move(usageServices));

  pellumar::InMemorySettingsStore standard;
  SettingsNotifications notifications;
  SettingsWindowController controller(standard, notifications, pellumar::app::windowtest::inertWindowHooks());

  // Two text replacements in a real store, which the pictures of a store that does not open break.
  pellumar::app::testing::TemporaryHistoryAccess learning;
  // The callback does nothing: what counts is that `vault` is filled once the call returns, which
  // the next line checks.
  learning.resolveVault([](auto) {});
  if (!learning.vault) return 2;
  for (const auto& [heard, written] : {std::pair{"teh", "the"}, std::pair{"cube control", "kubectl"}}) {
    if (!learning.vault->addCorrectionRule(QString::fromUtf8(heard), QString::fromUtf8(written),
                                           CorrectionLanguageScope::all, QUuid::createUuid(),
                                           QDateTime::currentDateTime(), CorrectionRuleOrigin::manual))
      return 2;
  }
  // Wraps the real store so that the script can make it fail and work again through one flag.
  pellumar::app::testing::BreakableHistoryAccess learningAccess(learning);
  VoiceProfileViewModel::Services profileServices;
  profileServices.defaults = std::make_shared<pellumar::InMemorySettingsStore>();
  profileServices.history = &learningAccess;
  VoiceProfileViewModel profile(std::move(profileServices));

  PrivacyScreen::Services privacy;
  privacy.voiceProfile = &profile;
  privacy.models = &models;
  privacy.usageStats = &usage;
  privacy.dictationIsIdle = [&] { return !dictating; };
  // Runs only when the page asks for it, by which time the controller has its pages.
  privacy.openModels = [&] { controller.root().openModels(); };
  pellumar::testing::setInert(privacy.didEraseEverything);

  auto applications = std::make_shared<pellumar::platform::FakeDesktopApplications>();
  for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
           {QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")},
           {QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR")},
           {QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")},
           {QStringLiteral("libreoffice-writer"), QStringLiteral("LibreOffice Writer")},
           {QStringLiteral("org.remmina.Remmina"), QStringLiteral("Remmina")},
           {QStringLiteral("thunderbird"), QStringLiteral("Thunderbird Mail")}})
    applications->installedApplications.push_back({id, {name, QString()}});
  // The rules added later pick applications by index, so this order matters: Firefox ESR is 0,
  // LibreOffice Writer 1, Remmina 2 and Terminal 3. A new name that sorts before Terminal shifts
  // those picks.
  std::sort(applications->installedApplications.begin(), applications->installedApplications.end(),
            [](const auto& a, const auto& b) { return a.entry.name < b.entry.name; });

  pellumar::testing::FakePasteboard pasteboard;
  // The updater of this system: a check says where updates come from.
  AppUpdater::Services updaterServices;
  updaterServices.defaults = std::make_shared<pellumar::InMemorySettingsStore>();
  // Declared before the updater, which keeps references to both, so they are destroyed after it.
  bool holdsCheck = false;
  std::function<void()> releaseCheck;
  updaterServices.makeUpdater = [&](pellumar::platform::ApplicationUpdaterDelegate& delegate,
                                    pellumar::platform::ApplicationUpdaterUserDriver& driver) {
    return std::make_unique<HeldUpdater>(delegate, driver, holdsCheck, releaseCheck);
  };
  pellumar::testing::setInert(updaterServices.presentAlertHost);
  AppUpdater updater(std::move(updaterServices));
  UpdatesViewModel updates(updater, QStringLiteral("0.1.0"), QStringLiteral("1"));
  auto aboutPage = std::make_unique<AboutScreen>(windowtest::aboutServices(
      pasteboard, updates, [] { return std::optional<QString>(QString::fromUtf8(releaseHistory)); }));
  // Taken before the page is moved into the controller, as `aboutPage` is empty afterwards; the
  // pointer is good for as long as the controller keeps the page.
  AboutScreen* aboutModel = aboutPage.get();
  controller.usePrivacyPages(std::make_unique<PrivacyScreen>(history, std::move(privacy)),
                             std::make_unique<InsertionsScreen>(InsertionsScreen::Services{identity, applications}),
                             std::move(aboutPage));

  controller.show(false);
  QQuickWindow* window = controller.window();
  // Without an exposed window there is nothing to draw, so the run stops here and does not go on
  // to fail at each picture.
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  const auto save = [&](const QString& name, const QString& scrolledTo) {
    shots.letPass(150);
    pellumar::app::testing::FakeHistoryVault::settle();
    // Each picture starts from the top, so the scroll position of the one before does not leak in.
    // An empty name stays there: passed on to scrollTo, it would mean the end of the page.
    if (QQuickItem* flickable = pageFlickable(window)) flickable->setProperty("contentY", 0);
    if (!scrolledTo.isEmpty()) scrollTo(window, scrolledTo);
    return shots.save(window, name, 500);
  };
  const auto item = [&](const QString& name) { return findItem(window->contentItem(), name); };
  // Clicks the item's centre where it lies now, so it has to be scrolled into view already. An
  // unknown name is recorded as a failure and the script goes on.
  const auto click = [&](const QString& name) {
    QQuickItem* found = item(name);
    if (!found) return shots.fail(QStringLiteral("no ") + name);
    const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  };

  controller.root().select(QStringLiteral("Settings"));
  save(QStringLiteral("privacy-counts"), QString());
  save(QStringLiteral("privacy-saved"), QStringLiteral("savedCard"));
  // A delete button held half way.
  if (QQuickItem* button = item(QStringLiteral("deleteDictations"))) {
    scrollTo(window, QStringLiteral("savedCard"));
    shots.letPass(100);
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    shots.letPass(550);
    // Saved directly and with no extra wait: `save` would scroll back to the top and let more time
    // pass, moving the hold on.
    shots.save(window, QStringLiteral("privacy-held"), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
  }
  // A dictation under way: the reset is refused and says why.
  dictating = true;
  // The page does not watch the flag, so it has to be told that the answer has changed.
  controller.privacyPage()->dictationActivityChanged();
  controller.privacyPage()->eraseEverything(PrivacyScreen::Finish([](bool) {}));
  save(QStringLiteral("privacy-erase-refused"), QString());
  // Reset, disabled while the dictation runs, hovered: its tool tip says why.
  if (QQuickItem* reset = item(QStringLiteral("eraseEverything")); reset && !reset->isEnabled()) {
    scrollTo(window, QStringLiteral("eraseRow"));
    shots.letPass(100);
    QTest::mouseMove(window, reset->mapToScene(QPointF(reset->width() / 2, reset->height() / 2)).toPoint());
    // The tool tip waits for its delay on the wall clock, then comes in on the pictures' clock.
    if (!pellumar::app::testing::waitForToolTip(window)) shots.fail(QStringLiteral("hovering Reset shows no tool tip"));
    shots.save(window, QStringLiteral("privacy-erase-disabled-tooltip"), 1000);
    // Takes the pointer off the button, so that the tool tip does not stay for the pictures that
    // follow.
    QTest::mouseMove(window, QPoint(2, 2));
  } else {
    shots.fail(QStringLiteral("Reset is not disabled while a dictation runs"));
  }
  dictating = false;
  controller.privacyPage()->dictationActivityChanged();
  // Erased: everything reads zero and the Reset button says "Deleted".
  vault.inventory = {0, 0};
  // The reset empties the one store, replacements and all.
  profile.deleteAllRules();
  if (QQuickItem* reset = item(QStringLiteral("eraseEverything"))) {
    scrollTo(window, QStringLiteral("eraseRow"));
    shots.letPass(100);
    const QPoint centre = reset->mapToScene(QPointF(reset->width() / 2, reset->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    // Held to its end: the hold's timer keeps the wall clock, and the button tells when it is over.
    shots.letPass(static_cast<int>(reset->property("holdDuration").toDouble() * 1000));
    if (!QTest::qWaitFor([reset] { return reset->property("state").toString() != QLatin1String("holding"); }, 10'000))
      shots.fail(QStringLiteral("the held Reset never ends its hold"));
    shots.letPass(300);
    // Released only after the state has left "holding", since letting go sooner would end the
    // press before the hold is complete.
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    pellumar::app::testing::FakeHistoryVault::settle();
  }
  // Not through `save`, which would scroll away from the Reset button this picture is about.
  shots.save(window, QStringLiteral("privacy-erased"), 300);
  controller.privacyPage()->requestUsageStats(true);
  save(QStringLiteral("privacy-usage-keep-alert"), QString());
  // Closes the question without an answer, so the alert is gone from the next pictures.
  controller.privacyPage()->cancelUsageStats();
  // Reset's "Deleted" gives way to its label on its own timer, on the wall clock: the pictures
  // from here on show the button at rest, as a user coming back to the page sees it.
  if (QQuickItem* reset = item(QStringLiteral("eraseEverything"));
      !reset || !QTest::qWaitFor([reset] { return reset->property("state").toString() == QLatin1String("rest"); }, 10'000))
    shots.fail(QStringLiteral("Reset never comes back to rest after the reset"));
  // The stored value is set behind the model's back, so it needs a refresh; the page can only ask
  // about stopping once the setting reads as on.
  storedUsage = true;
  usage.refresh();
  controller.privacyPage()->requestUsageStats(false);
  save(QStringLiteral("privacy-usage-stop-alert"), QString());
  controller.privacyPage()->cancelUsageStats();
  // A saved history that does not open (a damaged database): the page says so and that Reset,
  // held, deletes it and starts an empty one.
  vault.failing.emplace(QStringLiteral("vault"), HistoryFailure{QStringLiteral("file is not a database")});
  // The history model and the voice profile reach the store by separate ways, so both are made to
  // fail and both are refreshed.
  learningAccess.broken = true;
  profile.refresh();
  history.refresh();
  pellumar::app::testing::FakeHistoryVault::settle();
  if (!history.storeDoesNotOpen()) shots.fail(QStringLiteral("the store opened"));
  // Two models now report trouble, yet the page is expected to show a single notice.
  if (controller.privacyPage()->banners().size() != 1) shots.fail(QStringLiteral("not one notice"));
  save(QStringLiteral("privacy-store-unopenable"), QString());
  save(QStringLiteral("privacy-store-unopenable-reset"), QStringLiteral("eraseRow"));
  // The narrowest width the window allows, with the height kept; the preferred size is put back
  // after the picture.
  window->resize(window->minimumWidth(), window->height());
  save(QStringLiteral("privacy-store-unopenable-narrow"), QString());
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  // Both failures are lifted before the refreshes, so the models read a working store again and
  // the next pictures carry no notice.
  vault.failing.erase(QStringLiteral("vault"));
  learningAccess.broken = false;
  profile.refresh();
  history.refresh();
  pellumar::app::testing::FakeHistoryVault::settle();
  history.setHistoryEnabled(false);
  save(QStringLiteral("privacy-history-off"), QString());
  window->resize(window->minimumWidth(), window->height());
  save(QStringLiteral("privacy-narrow"), QStringLiteral("savedCard"));
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  controller.root().select(QStringLiteral("Insertions"));
  save(QStringLiteral("insertions-empty"), QString());
  // Firefox ESR, Remmina and Terminal.
  controller.insertionsPage()->add({applications->installedApplications[0], applications->installedApplications[2],
                                    applications->installedApplications[3]});
  controller.insertionsPage()->setMethod(QStringLiteral("org.remmina.Remmina"), QStringLiteral("type"));
  controller.insertionsPage()->setCopyOnly(true);
  save(QStringLiteral("insertions-rules-copy-only"), QString());
  // The item's name holds the application's id in lower case, unlike the id given to setMethod,
  // and findItem compares names exactly.
  click(QStringLiteral("method-org.remmina.remmina"));
  save(QStringLiteral("insertions-method-menu"), QString());
  // Closes the menu, which would otherwise lie over the picker.
  QTest::keyClick(window, Qt::Key_Escape);
  controller.insertionsPage()->addApp();
  // An application that has no rule yet, so the picker is drawn with one new choice made.
  controller.insertionsPage()->togglePicked(QStringLiteral("org.gnome.TextEditor"));
  save(QStringLiteral("insertions-picker"), QString());
  // Leaves without adding the picked application, so the rules stay at three.
  controller.insertionsPage()->cancelPicker();

  controller.root().select(QStringLiteral("About"));
  save(QStringLiteral("about"), QString());
  aboutModel->copyReport();
  save(QStringLiteral("about-copied"), QStringLiteral("helpSection"));
  aboutModel->showWhatsNew();
  save(QStringLiteral("about-whats-new"), QString());
  // The key goes through the window, so this also tries the sheet's own handling of Return; the
  // model is asked afterwards whether it closed.
  QTest::keyClick(window, Qt::Key_Return);
  shots.letPass(200);
  if (aboutModel->showsWhatsNew()) shots.fail(QStringLiteral("Return did not close the sheet"));
  // "Check for Updates…" while the check runs: dimmed, and it cannot be pressed again.
  holdsCheck = true;
  // With the flag set, the press parks the check in `releaseCheck`, and the page stays in its
  // checking state for as long as the script needs.
  click(QStringLiteral("checkForUpdates"));
  shots.letPass(100);
  if (!updates.updateInProgress()) shots.fail(QStringLiteral("the held check is not under way"));
  // Looked up again and tested for null first, so a missing button is reported as a failure as
  // well.
  if (QQuickItem* check = findItem(window->contentItem(), QStringLiteral("checkForUpdates")); !check || check->isEnabled())
    shots.fail(QStringLiteral("Check for Updates… can be pressed while a check runs"));
  save(QStringLiteral("about-checking-for-updates"), QStringLiteral("updatesSection"));
  // Its answer: the updater's error, drawn over the page.
  holdsCheck = false;
  // Clearing the flag starts nothing by itself; this call runs the parked check. The function is
  // empty if the click never reached the updater, and calling it then would throw.
  if (releaseCheck) releaseCheck();
  shots.letPass(100);
  if (!updater.showsAlert()) shots.fail(QStringLiteral("the check showed no alert"));
  save(QStringLiteral("about-update-error"), QString());
  // Dismissed by a click on its button, which tries the path from the drawn alert back to the
  // updater.
  click(QStringLiteral("updateAlertButton"));
  shots.letPass(200);
  if (updater.showsAlert()) shots.fail(QStringLiteral("OK did not dismiss the alert"));
  updates.setAutomaticEnabled(false);
  save(QStringLiteral("about-automatic-off"), QString());
  // Failures noted along the way do not stop the run, so the remaining pictures are still
  // attempted and the result is told here.
  return shots.exitCode();
}
