// Processor time of the Dictation page's bar-animation card while it is on screen: one made-up
// voice speaking twenty times a second into five dot-matrix previews, drawn in an offscreen
// window for three seconds per run. Reported as the share of one core the whole process used
// (cpu_percent), the voice frames spoken and the frames the five previews painted together. Goal: under 5 % of one core.

#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>
#include <sys/resource.h>

#include "DesignSystem.h"
#include "VornDotMatrixView.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/settings/BarAnimationCard.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace {

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Items made by a Repeater are children of their visual parent only.
QList<pellumar::app::VornDotMatrixView*> dotViewsUnder(QQuickItem* item) {
  QList<pellumar::app::VornDotMatrixView*> found;
  if (auto* view = qobject_cast<pellumar::app::VornDotMatrixView*>(item)) found.append(view);
  for (QQuickItem* child : item->childItems()) found += dotViewsUnder(child);
  return found;
}

void fivePreviewsAt20Hz(benchmark::State& state) {
  pellumar::app::OverlayNotifications unheard;
  pellumar::app::BarAnimationCard card(std::make_shared<pellumar::InMemorySettingsStore>(), unheard);
  QQuickView view;
  pellumar::design::DesignSystem::addImportPath(*view.engine());
  view.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(&card))}});
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pellumar/Settings/dictationpage/BarAnimationCard.qml")));
  if (!view.rootObject()) {
    state.SkipWithError("the card could not be built");
    return;
  }
  view.resize(640, 380);
  view.show();
  const auto previews = dotViewsUnder(view.rootObject());
  const auto paintedSoFar = [&previews] {
    int painted = 0;
    for (const auto* preview : previews) painted += preview->framesPainted();
    return painted;
  };
  const int frames = card.framesSpoken();
  const int painted = paintedSoFar();
  double share = 0;
  for (auto _ : state) {
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    // The event loop sleeps between the voice's frames and the repaints, as the window's does.
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    share = 100 * (processCpuSeconds() - cpuStart) / wall;
  }
  state.counters["cpu_percent"] = share;
  state.counters["voice_frames"] = card.framesSpoken() - frames;
  state.counters["previews"] = static_cast<double>(previews.size());
  state.counters["frames_painted"] = paintedSoFar() - painted;
  pellumar::bench::verdict("five bar animation previews at 20 Hz", pellumar::bench::number("%.1f %% of one core", share),
                           "against one processor core", "under 5 %", share < 5);
}

}  // namespace

BENCHMARK(fivePreviewsAt20Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
