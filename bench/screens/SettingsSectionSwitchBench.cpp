// A section switch in the settings window as a user makes it: the click on the section's sidebar
// row, to the first frame that shows the new page. Models (every card of the catalogue, a models
// folder with files to count) and Keyboard are switched to in turns in one run, from the General
// page each time; goal: both under 100 ms, the frame after the click as good as at once. Beside
// them, what the Models page does on the main thread when it appears (its refresh and the page
// worked out again), the part of the switch that is the page's own, and how soon after the click
// the page's lists, built after it shows, are all there.
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

#include "DesignSystem.h"
#include "InertWindowHooks.h"
#include "models/InertModelManagerCallbacks.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/permissionspage/PermissionsScreen.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "settings/SettingsModelRig.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;
using pellumar::app::testing::findItem;

constexpr int trials = 8;

// The settings window with its General, Keyboard and Models pages, over a models folder that
// holds a downloaded model's worth of files.
class SettingsWindowRig {
 public:
  SettingsWindowRig() {
    rig.permissions->trusted = true;
    SettingsViewModel& settings = rig.make();
    shortcuts = std::make_unique<ShortcutSettingsModel>(ShortcutSettingsModel::Initial{}, windowtest::inertShortcutsDelegate());

    const QString models = QDir(support.path()).filePath(QStringLiteral("Models"));
    QDir().mkpath(models);
    for (int i = 0; i < 40; ++i) {
      QFile file(QDir(models).filePath(QStringLiteral("part-%1.bin").arg(i)));
      if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(4096, 'x'));
    }
    ModelManagerViewModel::Dependencies dependencies = modelstest::offlineDependencies(rig.defaults, support.path());
    ModelManagerViewModel::Callbacks callbacks;
    callbacks.engineRegistryProvider = [] { return std::optional<EngineRegistry>(); };
    pellumar::testing::setInert(callbacks.selectionInvalidated);
    manager = std::make_unique<ModelManagerViewModel>(std::move(dependencies), std::move(callbacks));

    controller = std::make_unique<SettingsWindowController>(store, notifications, windowtest::inertWindowHooks());
    controller->root().setShortcuts(shortcuts.get());
    DictationLinksCard::Services links;
    links.standardStore = rig.standard;
    links.pasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
    links.schedule = [](int, std::function<void()>) {};
    controller->useKeyboardAndPermissionsPages(std::make_unique<KeyboardScreen>(*shortcuts, settings, std::move(links)),
                                               std::make_unique<PermissionsScreen>(settings));
    controller->useModelManager(*manager, *rig.defaults, &settings);
    controller->show(false);
  }

  QQuickWindow* window() const { return controller->window(); }
  // The section's page once the window shows it, not while it is built beside the page in view.
  QQuickItem* shownPage(const QString& section) const {
    QQuickItem* column = findItem(window()->contentItem(), QStringLiteral("settingsPage"));
    if (!column || column->property("section").toString() != section) return nullptr;
    return findItem(column->property("item").value<QQuickItem*>(), QStringLiteral("sectionPage-") + section);
  }

  // Milliseconds from the click on `section`'s sidebar row to the first frame with its page in
  // it, or a negative figure when the page never came; with `filled`, also to the first frame
  // after the page's property `listsShown` turned true (the Models page's lists, built after it
  // shows).
  double clickToFirstFrame(const QString& section, double* filled = nullptr) {
    QQuickWindow* shown = window();
    QQuickItem* row = findItem(shown->contentItem(), QStringLiteral("sidebarRow-") + section);
    if (!row) return -1;
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QElapsedTimer clock;
    double elapsed = -1;
    double listed = -1;
    const auto frames = QObject::connect(shown, &QQuickWindow::frameSwapped, shown, [&] {
      // A page still being built beside the one in view is there, but not seen.
      QQuickItem* page = shownPage(section);
      if (elapsed < 0 && page) elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (listed < 0 && page && page->property("listsShown").toBool())
        listed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    });
    clock.start();
    QTest::mouseClick(shown, Qt::LeftButton, {}, centre);
    if (!QTest::qWaitFor([&] { return elapsed >= 0 && (!filled || listed >= 0); }, 10'000)) elapsed = -1;
    QObject::disconnect(frames);
    if (filled) *filled = listed;
    return elapsed;
  }

  // Back to the General page and its frame, so that each switch starts from the same page.
  void backToGeneral() {
    controller->root().select(QStringLiteral("General"));
    (void)QTest::qWaitFor(
[&] { return shownPage(QStringLiteral("General")) != nullptr; }, 10'000);
    QTest::qWait(50);
  }

  settingstest::Rig rig;
  std::unique_ptr<ShortcutSettingsModel> shortcuts;
  QTemporaryDir support;
  std::unique_ptr<ModelManagerViewModel> manager;
  InMemorySettingsStore store;
  SettingsNotifications notifications;
  std::unique_ptr<SettingsWindowController> controller;
};

void BM_SectionSwitch(benchmark::State& state) {
  SettingsWindowRig rig;
  QQuickWindow* window = rig.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) {
    state.SkipWithError("the settings window did not show");
    return;
  }
  window->resize(SettingsWindowFit::preferredContentSize);
  rig.backToGeneral();
  std::vector<double> models;
  std::vector<double> modelsFilled;
  std::vector<double> keyboard;
  bool allShown = true;
  for (auto _ : state) {
    for (int trial = 0; trial < trials; ++trial) {
      for (const QString& section : {QStringLiteral("Models"), QStringLiteral("Keyboard")}) {
        rig.backToGeneral();
        const bool isModels = section == QStringLiteral("Models");
        double filled = -1;
        const double ms = rig.clickToFirstFrame(section, isModels ? &filled : nullptr);
        allShown = allShown && ms >= 0;
        (isModels ? models : keyboard).push_back(ms);
        if (isModels) modelsFilled.push_back(filled);
      }
    }
  }
  // What the Models page does on the main thread as it appears, on its own.
  std::vector<double> refresh;
  if (ModelsPageModel* page = rig.controller->modelsPage()) {
    for (int i = 0; i < trials; ++i) {
      QElapsedTimer clock;
      clock.start();
      page->pageShown();
      refresh.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      QTest::qWait(20);
    }
  }
  using bench::number;
  using bench::percentile;
  const double modelsMedian = percentile(models, 0.5);
  const double keyboardMedian = percentile(keyboard, 0.5);
  const double modelsWorst = percentile(models, 1.0);
  const double keyboardWorst = percentile(keyboard, 1.0);
  state.counters["Models median ms"] = modelsMedian;
  state.counters["Keyboard median ms"] = keyboardMedian;
  state.counters["Models page refresh ms"] = percentile(refresh, 0.5);
  state.counters["Models lists filled median ms"] = percentile(modelsFilled, 0.5);
  bench::verdict("Settings section switch, click to first frame of the page, Models",
                 number("median %.1f ms, worst %.1f ms", modelsMedian, modelsWorst),
                 number("Keyboard in the same run: median %.1f ms, worst %.1f ms", keyboardMedian, keyboardWorst),
                 "under 100 ms", allShown && modelsWorst < 100);
  bench::verdict("Settings section switch, click to first frame of the page, Keyboard",
                 number("median %.1f ms, worst %.1f ms", keyboardMedian, keyboardWorst),
                 number("Models in the same run: median %.1f ms", modelsMedian), "under 100 ms",
                 allShown && keyboardWorst < 100);
  // How soon the lists are there after the click: built a few rows a frame, so no frame waits for
  // all of them; the figure is told beside the goal, which is the first frame's.
  bench::verdict("Settings section switch, click to the frame with the Models page's lists built",
                 number("median %.1f ms, worst %.1f ms", percentile(modelsFilled, 0.5), percentile(modelsFilled, 1.0)),
                 number("first frame of the page in the same run: median %.1f ms", modelsMedian), "under 1000 ms",
                 allShown && percentile(modelsFilled, 1.0) < 1000);
  bench::verdict("Models page's own work on the main thread as it appears (refresh and page), median",
                 number("%.2f ms", percentile(refresh, 0.5)), "one frame at 60 Hz: 16.7 ms", "under 16.7 ms",
                 !refresh.empty() && percentile(refresh, 0.5) < 16.7);
}
BENCHMARK(BM_SectionSwitch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Offscreen and Qt Quick's software renderer, as the pictures and CI draw.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
