// Pictures of the General page for a look by eye: without any dictation and without a model,
// then after a week of dictations with an engine in use, each with the content 760 and 700
// wide (one row of cards, then two); the floating panel's position and pill size; and a failed
// change of the login item. A test program, never installed; it fails on any QML warning.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "InertWindowHooks.h"
#include "DesignSystem.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "dictation/support/DictationTestDoubles.h"
#include "screens/insights/InsightsViewModel.h"
#include "insights/InsightsModelServices.h"
#include "models/InertModelManagerCallbacks.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/overviewpage/OverviewScreen.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "settings/SettingsModelRig.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
// The pill size's preview draws with the overlay's items.
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;

// The page column is the window less the sidebar (232), its hairline and the page's margins (48).
int windowWidthFor(int contentWidth) { return contentWidth + 232 + 1 + 48; }

std::unique_ptr<ModelManagerViewModel> modelManager(const QString& support, std::shared_ptr<SettingsStore> defaults,
                                                    std::function<std::optional<EngineRegistry>()> registry) {
  ModelManagerViewModel::Dependencies dependencies = modelstest::offlineDependencies(std::move(defaults), support);
  ModelManagerViewModel::Callbacks callbacks;
  callbacks.engineRegistryProvider = std::move(registry);
  pellumar::testing::setInert(callbacks.selectionInvalidated, callbacks.prepareDownloadedEngine);
  return std::make_unique<ModelManagerViewModel>(std::move(dependencies), std::move(callbacks));
}

// A week of dictations ending now: more words on later days, most of them into Firefox. Says
// whether every one was stored.
bool storeWeek(storage::DictationVault& vault, const QDateTime& now) {
  bool stored = true;
  const int words[] = {120, 340, 0, 610, 980, 1450, 2210};
  for (int day = 0; day < 7; ++day) {
    if (words[day] == 0) continue;
    for (int dictation = 0; dictation < 3; ++dictation) {
      const QDateTime startedAt = now.addDays(day - 6).addSecs(-3600 * (dictation + 1));
      const QUuid id = QUuid::createUuid();
      const bool firefox = dictation < 2;
      stored = vault.begin({id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"),
                   firefox ? std::optional<QString>(QStringLiteral("org.mozilla.firefox")) : std::nullopt,
                   firefox ? std::optional<QString>(QStringLiteral("Firefox")) : std::nullopt,
                   storage::DictationCategory::other, vault.recoveryAudioPath(id)}) && stored;
      stored = vault.markTranscribing(id, 60) && stored;
      const QString text = QStringList(words[day] / 3, QStringLiteral("word")).join(u' ');
      stored = vault.storeTranscript(id, text, text, startedAt.addSecs(60), 0, false, 1) && stored;
      stored = vault.markInsertion(id, storage::DictationStatus::inserted) && stored;
    }
  }
  return stored;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  settingstest::Rig settings;
  SettingsViewModel& model = settings.make();
  pellumar::app::testing::TemporaryHistoryAccess history;
  // Late today, so that a few hours before are today whenever the pictures are taken.
  const QDateTime now(QDate::currentDate(), QTime(23, 0));
  InsightsViewModel insights(pellumar::app::testing::insightsModelServices(history, [now] { return now; }));
  bool engineReady = false;
  auto engine = std::make_shared<platform::FakeSpeechEngine>([] {
    auto descriptor = platform::FakeSpeechEngine::descriptorFor(QStringLiteral("whisper-base"));
    descriptor.displayName = QStringLiteral("Whisper Base");
    return descriptor;
  }());
  QTemporaryDir support;
  auto models = modelManager(support.path(), settings.defaults, [&]() -> std::optional<EngineRegistry> {
    if (!engineReady) return std::nullopt;
    return EngineRegistry(std::vector<EngineRegistry::Engine>{engine}, QStringList{engine->descriptor().id});
  });

  InMemorySettingsStore standard;
  SettingsNotifications notifications;
  SettingsWindowController controller(standard, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.useOverviewPage(std::make_unique<OverviewScreen>(OverviewScreen::Services{model, &insights, models.get()}));
  OverviewScreen& page = *controller.overviewPage();
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->setMinimumSize(QSize(600, 400));

  int layoutProblems = 0;
  const auto save = [&](const QString& name, int contentWidth, const QString& scrolledTo) {
    window->resize(windowWidthFor(contentWidth), pellumar::app::SettingsWindowFit::preferredContentSize.height());
    shots.letPass(200);
    if (QQuickItem* flickable = pellumar::app::testing::pageFlickable(window)) flickable->setProperty("contentY", 0);
    if (!scrolledTo.isEmpty()) pellumar::app::testing::scrollTo(window, scrolledTo);
    QQuickItem* content = window->contentItem();
    QQuickItem* cards = pellumar::app::testing::findItem(content, QStringLiteral("usageCards"));
    QQuickItem* words = pellumar::app::testing::findItem(content, QStringLiteral("usageCard-words"));
    QQuickItem* modelCard = pellumar::app::testing::findItem(content, QStringLiteral("modelCard"));
    const int columns = contentWidth < 720 ? 2 : 4;
    const QSize size(windowWidthFor(contentWidth), pellumar::app::SettingsWindowFit::preferredContentSize.height());
    const auto laidOut = [&] {
      // The window's first fit to the screen it opened on can come after the first resize asked
      // here: the size is asked again until the window has it.
      if (window->size() != size) window->resize(size);
      return window->size() == size && cards && words && modelCard && static_cast<int>(cards->width()) == contentWidth &&
             cards->property("columns").toInt() == columns && modelCard->height() == words->height();
    };
    // On a busy machine the new width reaches the layout a good while after the resize.
    (void)QTest::qWaitFor(laidOut, 5'000);
    if (!laidOut()) {
      std::fprintf(stderr, "problem: %s lays out its cards %g wide in %d columns\n", qPrintable(name),
                   cards ? cards->width() : -1.0, cards ? cards->property("columns").toInt() : 0);
      ++layoutProblems;
    }
    return shots.save(window, name, 500);
  };

  controller.root().select(QStringLiteral("General"));
  for (const int width : {760, 700})
    save(QStringLiteral("general-no-dictations-no-model-%1").arg(width), width, QString());

  history.resolveVault([](auto) {});
  if (!history.vault || !storeWeek(*history.vault, now)) return 3;
  engineReady = true;
  page.appeared();
  for (const int width : {760, 700})
    save(QStringLiteral("general-week-whisper-base-%1").arg(width), width, QString());

  model.chooseRecordingHUDStyle(QStringLiteral("floatingPanel"));
  page.choosePosition(QStringLiteral("topRight"));
  model.setVornBarSize(200, 36);
  save(QStringLiteral("general-floating-panel-760"), 760, QStringLiteral("recordingHUDCard"));
  save(QStringLiteral("general-floating-panel-end-700"), 700, QStringLiteral("end"));
  page.setLiveTranscript(true);
  save(QStringLiteral("general-floating-panel-live-transcript-760"), 760, QStringLiteral("end"));
  // No Nemotron file this computer runs: its switch is off and says why.
  save(QStringLiteral("general-nemotron-streaming-unavailable-760"), 760, QStringLiteral("nemotronStreamingRow"));

  // A file where the autostart folder should be: the switch stays off and the banner says why.
  model.setLaunchAtLogin(false);
  QDir(settings.autostart.path()).removeRecursively();
  QDir().mkpath(settings.autostart.path());
  QFile blocker(settings.autostart.filePath(QStringLiteral("autostart")));
  blocker.open(QIODevice::WriteOnly);
  blocker.close();
  model.setLaunchAtLogin(true);
  save(QStringLiteral("general-launch-at-login-failed-760"), 760, QStringLiteral("startupCard"));
  controller.window()->close();

  // A new launch over the same history, with today's dictations in it: the first window shows
  // the day's words as soon as the figures arrive, beside the caption drawn from the same figures.
  {
    InsightsViewModel relaunchedInsights(pellumar::app::testing::insightsModelServices(history, [now] { return now; }));
    InMemorySettingsStore relaunchedStandard;
    SettingsNotifications relaunchedNotifications;
    SettingsWindowController relaunched(relaunchedStandard, relaunchedNotifications,
                                        pellumar::app::windowtest::inertWindowHooks());
    relaunched.useOverviewPage(
        std::make_unique<OverviewScreen>(OverviewScreen::Services{model, &relaunchedInsights, models.get()}));
    relaunched.show(false);
    relaunched.overviewPage()->appeared();
    QQuickWindow* again = relaunched.window();
    if (!again || !QTest::qWaitForWindowExposed(again)) return 2;
    again->resize(windowWidthFor(760), pellumar::app::SettingsWindowFit::preferredContentSize.height());
    const QString expected = QLocale().toString(2210 / 3 * 3);
    QQuickItem* figure = nullptr;
    const auto shown = [&] {
      QQuickItem* card = pellumar::app::testing::findItem(again->contentItem(), QStringLiteral("usageCard-words"));
      figure = card ? pellumar::app::testing::findItem(card, QStringLiteral("figure")) : nullptr;
      return figure && figure->property("text").toString() == expected && figure->isVisible() &&
             figure->width() + 0.5 >= figure->implicitWidth() && figure->property("truncated").toBool() == false;
    };
    if (!QTest::qWaitFor(shown, 10'000)) {
      std::fprintf(stderr, "problem: after a new launch the words figure reads \"%s\" %g wide (%g needed), not %s\n",
                   figure ? qPrintable(figure->property("text").toString()) : "(none)", figure ? figure->width() : -1.0,
                   figure ? figure->implicitWidth() : -1.0, qPrintable(expected));
      ++layoutProblems;
    }
    shots.save(again, QStringLiteral("general-after-relaunch-760"), 500);
  }
  return layoutProblems > 0 ? 1 : shots.exitCode();
}
