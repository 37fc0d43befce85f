// The recording overlay's panel. The focused-window query as the overlay runs it on every show
// and after every activation: the active window, its geometry, frame extents and process on the
// real X11 backend, with an xterm in front under a window manager (goal: p50 and p99 under 5 ms,
// well inside the 0.25 s the overlay waits). And positionOverlay() on each phase change of a
// dictation, for both styles, with the overlay's real text measurement: the frame set on the
// window is the only part left out. Reports p50 and p99 in milliseconds.
//
// And what the overlay's window costs on screen: the frames it presents a second and the
// process's processor time (from /proc/self/stat) while it shows the idle plate, while it listens
// (a voice reported every 10 ms, a new live word every half second) and while a review waits,
// each paired with a plain Qt Quick window of the same size (a turning square for listening, a
// still one for the others) shown alternately in one loop, the order turned each round. The
// overlay is placed by the application's controller and exists only for its own rounds; what the
// process hears goes on through the peer's. On Xvfb with Qt Quick's software renderer, as CI
// draws; a desktop that renders on a GPU may differ.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>
#include <QtQml/qqmlextensionplugin.h>

#include "flow/dictation/recording/QtDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/OverlayPanelController.h"
#include "screens/overlay/panel/OverlayHUDPanel.h"
#include "screens/overlay/panel/OverlayPanelModel.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/ThreadCpuTime.h"
#include "support/Verdict.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void BM_FocusedWindowQuery(benchmark::State& state) {
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_WINDOW_MANAGER")) {
    state.SkipWithError(qPrintable(qEnvironmentVariable("PELLUMAR_NO_WINDOW_MANAGER")));
    return;
  }
  QProcess xterm;
  xterm.start(QStandardPaths::findExecutable(QStringLiteral("xterm")), {QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("3600")});
  auto probe = platform::makeFocusedWindowProbe();
  if (!waitUntil([&] { return probe->focusedWindow().has_value(); }, 10000)) {
    state.SkipWithError("no window became active");
    return;
  }
  std::vector<double> milliseconds;
  int failures = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const auto focused = probe->focusedWindow();
    milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (!focused) ++failures;
    benchmark::DoNotOptimize(focused);
  }
  state.counters["p50_ms"] = bench::percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
  state.counters["failed"] = failures;
  {
    const double p99 = bench::percentile(milliseconds, 0.99);
    bench::verdict("focused-window query, p99", bench::number("%.2f ms, %d failed", p99, failures),
                   "against the 250 ms the overlay waits", "under 5 ms, none failed", p99 < 5 && failures == 0);
  }
  xterm.kill();
  xterm.waitForFinished(3000);
}

BENCHMARK(BM_FocusedWindowQuery)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window that only keeps its frame, and a desktop with one desktop.
class BenchWindow final : public OverlayPanelWindow {
 public:
  QRectF frame() const override { return frame_; }
  void setFrame(const QRectF& frame, bool) override { frame_ = frame; }
  bool isOrderedIn() const override { return true; }
  void orderFront() override {}
  void orderOut() override {}
  void setIgnoresMouseEvents(bool) override {}
  void setAllowsKey(bool allows) override { allows_ = allows; }
  bool allowsKey() const override { return allows_; }
  void makeKey() override {}
  bool isKey() const override { return false; }
  quintptr nativeId() override { return 1; }

 private:
  QRectF frame_{0, 0, 420, 40};
  bool allows_ = false;
};

class BenchDesktop final : public platform::OverlayDesktop {
 public:
  void keepAboveOnEveryDesktop(quintptr) override {}
  bool isOnCurrentDesktop(quintptr) override { return true; }
  void activate(quintptr) override {}
  void setFramePassesPointer(quintptr, bool) override {}
  void placeWindow(quintptr, const QRect&) override {}
  bool composites() override { return true; }
  void setWindowShape(quintptr, const std::optional<std::vector<QRect>>&) override {}
};

class NoFocus final : public FocusedWindowQuery {
 public:
  void query(Answer answer) override { answer(std::nullopt); }
};

void BM_PositionOverlayPerPhaseChange(benchmark::State& state) {
  InMemorySettingsStore defaults;
  OverlayNotifications notifications;
  if (state.range(0) == 1) OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, defaults, notifications);
  AppState appState(defaults, defaults, nullptr, nullptr);
  appState.setLivePreviewEnabled(true);
  QtDictationClock clock;
  BenchWindow window;
  BenchDesktop desktop;
  NoFocus focus;
  OverlayScreenSet screens;
  screens.primaryHeight = 900;
  screens.screens.push_back({{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt});
  screens.screens.push_back({{1440, -180, 1920, 1080}, {1440, -180, 1920, 1080}, std::nullopt});
  screens.mainScreen = 0;
  OverlayPanelController::Services services{appState, defaults, clock, window, desktop, focus};
  services.screens = [&] { return screens; };
  services.frontmostProcess = [] { return std::optional<qint64>(42); };
  services.measure = &RecordingOverlay::measure;
  // No review runs while the overlay is placed, so the keyboard is never given back.
  services.restoreTargetFocus = [](std::optional<qint64>) {};
  OverlayPanelController controller(std::move(services), OverlayKind::livePreviewPill, false);
  controller.show();
  const DictationPhase phases[] = {DictationPhase::listening(), DictationPhase::transcribing(),
                                   DictationPhase::inserting(), DictationPhase::success(),
                                   DictationPhase::error("No speech detected")};
  appState.setLiveTranscriptPreview(QStringLiteral("and then we walked down to the harbour"));
  std::vector<double> milliseconds;
  std::size_t next = 0;
  for (auto _ : state) {
    appState.setPhase(phases[next++ % std::size(phases)]);
    QElapsedTimer timer;
    timer.start();
    controller.positionOverlay();
    milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["p50_ms"] = bench::percentile(milliseconds, 0.50);
  state.counters["p99_ms"] = bench::percentile(milliseconds, 0.99);
  state.SetLabel(state.range(0) == 1 ? "floating panel" : "notch");
  const double p99 = bench::percentile(milliseconds, 0.99);
  bench::verdict(state.range(0) == 1 ? "overlay position per phase change, floating panel, p99"
                                     : "overlay position per phase change, notch, p99",
                 bench::number("%.3f ms", p99), "against a 60 Hz frame's 16.7 ms", "under 5 ms", p99 < 5);
}

BENCHMARK(BM_PositionOverlayPerPhaseChange)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the overlay's window and its peer cost on screen ------------------------------------------

// The processor time this process has used, in seconds: user and system, from /proc/self/stat.
double processSeconds() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // The fields after the command's name, which ends with the last ')': state is field 3, utime 14.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// A window on screen whose presented frames are counted. One that exists only while it shows
// is made before each showing and let go after it.
class CountedWindow {
 public:
  virtual ~CountedWindow() = default;
  virtual QQuickWindow& window() = 0;
  virtual void make() {}
  virtual void letGo() {}
  void count() {
    QObject::connect(&window(), &QQuickWindow::frameSwapped, &window(), [this] { ++frames; }, Qt::DirectConnection);
  }
  std::atomic<int> frames = 0;
};

// The clock PELLUMAR_FRAME_TRACE=1 prints its times by: the frames and the live words on one line.
QElapsedTimer& traceClock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock;
}

// What the process hears and transcribes while either window is measured: in listening a voice
// reported every 10 ms and a new live word every half second, into the application's state.
class Dictation {
 public:
  enum class Shows { idle, listening, review };

  explicit Dictation(Shows shows) : shows_(shows) {
    state_.setShowsPellumarAtAllTimes(true);
    state_.setLivePreviewEnabled(true);
    state_.setReviewDraft(QStringLiteral("and then we walked down to the harbour"));
    state_.setOverlayVisible(true);
    state_.setPhase(shows == Shows::idle        ? DictationPhase::idle()
                    : shows == Shows::listening ? DictationPhase::listening()
                                                : DictationPhase::reviewing());
    microphone_.setInterval(10);
    QObject::connect(&microphone_, &QTimer::timeout, [this] {
      const double level = 0.15 + 0.1 * double(reports_++ % 7);
      state_.audioLevel().report(level, std::vector<double>(AudioLevelModel::bandCount, level));
    });
    words_.setInterval(500);
    QObject::connect(&words_, &QTimer::timeout, [this] {
      static const QStringList spoken = QStringLiteral("and then we walked down to the harbour").split(u' ');
      const qsizetype count = 1 + (wordsSpoken_++ % spoken.size());
      state_.setLiveTranscriptPreview(spoken.mid(0, count).join(u' '));
      if (qEnvironmentVariableIsSet("PELLUMAR_FRAME_TRACE")) {
        std::fprintf(stderr, "word %lld at %lld ms\n", static_cast<long long>(count),
                     static_cast<long long>(traceClock().elapsed()));
      }
    });
  }

  Shows shows() const { return shows_; }
  AppState& state() { return state_; }
  const SettingsStore& defaults() const { return defaults_; }
  DictationClock& clock() { return clock_; }
  void startSpeaking() {
    if (shows_ != Shows::listening) return;
    microphone_.start();
    words_.start();
  }

 private:
  Shows shows_;
  InMemorySettingsStore defaults_;
  AppState state_{defaults_, defaults_, nullptr, nullptr};
  QtDictationClock clock_;
  QTimer microphone_;
  QTimer words_;
  int reports_ = 0;
  int wordsSpoken_ = 0;
};

// The overlay's window with the view state that draws each phase, as the application builds it
// over the dictation's state, placed by the application's controller on a screen without a camera
// housing: the tab then takes the capsule width the controller publishes, which follows the live
// words as they come (without it the tab takes its content's own width and the strip of live words
// none at all). It exists only while it is measured: a hidden overlay's springs and the words'
// transitions would otherwise run on the animation timer while the plain window is measured and
// be counted as the plain window's.
class OverlayOnScreen final : public CountedWindow {
 public:
  using Shows = Dictation::Shows;

  explicit OverlayOnScreen(Dictation& dictation) : dictation_(dictation) {}
  ~OverlayOnScreen() override { letGo(); }

  static QSize size(Shows shows) { return shows == Shows::review ? QSize(480, 220) : QSize(420, 44); }

  QQuickWindow& window() override { return *panel_; }

  void make() override {
    AppState& state = dictation_.state();
    LivePreviewOverlayView::Actions actions;
    actions.confirmReview = [] {};
    actions.discardReview = [] {};
    actions.copyLastDictation = [] { return false; };
    actions.pasteLastDictation = [] {};
    actions.openModels = [] {};
    view_ = std::make_unique<LivePreviewOverlayView>(state, dictation_.defaults(), dictation_.clock(),
                                                     LivePreviewOverlayView::Inputs{}, std::move(actions));
    model_ = std::make_unique<OverlayPanelModel>(state, OverlayKind::livePreviewPill, false);
    model_->setOnScreen(true);
    panel_ = std::make_unique<OverlayHUDPanel>(model_.get(), view_.get());
    count();
    OverlayPanelController::Services services{state, dictation_.defaults(), dictation_.clock(), placed_, desktop_, focus_};
    services.screens = [] {
      OverlayScreenSet screens;
      screens.primaryHeight = 800;
      screens.screens.push_back({{0, 0, 1280, 800}, {0, 0, 1280, 800}, std::nullopt});
      screens.mainScreen = 0;
      return screens;
    };
    services.frontmostProcess = [] { return std::optional<qint64>(42); };
    services.measure = &RecordingOverlay::measure;
    services.restoreTargetFocus = [](std::optional<qint64>) {};
    controller_ = std::make_unique<OverlayPanelController>(std::move(services), OverlayKind::livePreviewPill, false);
    controller_->show();
    panel_->setGeometry(QRect(QPoint(200, 8), size(dictation_.shows())));
    if (qEnvironmentVariableIsSet("PELLUMAR_FRAME_TRACE")) {
      std::fprintf(stderr, "placed %.0f x %.0f, capsule %.0f\n", placed_.frame().width(), placed_.frame().height(),
                   state.hudCapsuleWidth());
    }
  }
  void letGo() override {
    controller_.reset();
    panel_.reset();
    model_.reset();
    view_.reset();
  }

 private:
  Dictation& dictation_;
  std::unique_ptr<LivePreviewOverlayView> view_;
  std::unique_ptr<OverlayPanelModel> model_;
  std::unique_ptr<OverlayHUDPanel> panel_;
  BenchWindow placed_;
  BenchDesktop desktop_;
  NoFocus focus_;
  std::unique_ptr<OverlayPanelController> controller_;
};

// The peer: a plain Qt Quick window of the same size, a dark face with a light square that turns
// once a second when animated and stands still otherwise. It turns only while its window shows,
// as the overlay's matrix draws only then: a hidden peer's animation would step on every frame of
// the overlay's measurement and be counted as the overlay's.
class PlainWindow final : public CountedWindow {
 public:
  PlainWindow(QSize size, bool animated) {
    QQmlComponent component(view_.engine());
    component.setData("import QtQuick\nRectangle { id: face; property bool turning: false; color: \"#161616\"\n"
                      "  Rectangle { width: 24; height: 24; anchors.centerIn: parent; color: \"white\"\n"
                      "    RotationAnimation on rotation { from: 0; to: 360; duration: 1000;"
                      " loops: Animation.Infinite; running: face.turning } } }",
                      QUrl());
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    if (root_) view_.setContent(QUrl(), nullptr, root_.get());
    if (animated && root_) {
      QObject::connect(&view_, &QWindow::visibleChanged, root_.get(),
                       [root = root_.get()](bool shown) { root->setProperty("turning", shown); });
    }
    view_.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view_.setGeometry(QRect(QPoint(200, 8), size));
    count();
  }
  QQuickWindow& window() override { return view_; }

 private:
  QQuickView view_;
  std::unique_ptr<QQuickItem> root_;
};

struct OnScreenCost {
  double frames = 0;
  double seconds = 0;
  double processorSeconds = 0;
  // The part of it the GUI thread spent (the event loop, the scene's sync and, on the software
  // renderer, its drawing); the rest is the X connection's reader and Qt's other threads.
  double guiSeconds = 0;
  double fps() const { return seconds > 0 ? frames / seconds : 0; }
  double percent() const { return seconds > 0 ? 100 * processorSeconds / seconds : 0; }
  double guiPercent() const { return seconds > 0 ? 100 * guiSeconds / seconds : 0; }
};

// Runs the event loop for `milliseconds`, sleeping while nothing happens: the time it measures is
// then the windows' own.
void runEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Shows the window, lets what its showing set in motion come to rest, then counts its frames and
// the process's processor time for `seconds`, and hides it again.
void measureOnScreen(CountedWindow& counted, double seconds, OnScreenCost& cost) {
  counted.make();
  QQuickWindow& window = counted.window();
  window.show();
  waitUntil([&] { return window.isExposed(); }, 10000);
  runEventLoopFor(1000);
  const int frames = counted.frames;
  const double processor = processSeconds();
  const double gui = bench::threadCpuMicroseconds();
  QElapsedTimer clock;
  clock.start();
  // PELLUMAR_FRAME_TRACE=1 prints when each measured frame was presented.
  QMetaObject::Connection trace;
  if (qEnvironmentVariableIsSet("PELLUMAR_FRAME_TRACE")) {
    trace = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&window] { std::fprintf(stderr, "%s: frame at %lld ms\n", qPrintable(window.title()), traceClock().elapsed()); },
        Qt::DirectConnection);
  }
  runEventLoopFor(int(seconds * 1000));
  QObject::disconnect(trace);
  cost.frames += counted.frames - frames;
  cost.processorSeconds += processSeconds() - processor;
  cost.guiSeconds += (bench::threadCpuMicroseconds() - gui) / 1e6;
  cost.seconds += double(clock.nsecsElapsed()) / 1e9;
  window.hide();
  counted.letGo();
  runEventLoopFor(200);
}

void BM_OverlayOnScreen(benchmark::State& state) {
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_WINDOW_MANAGER")) {
    state.SkipWithError(qPrintable(qEnvironmentVariable("PELLUMAR_NO_WINDOW_MANAGER")));
    return;
  }
  const auto shows = OverlayOnScreen::Shows(state.range(0));
  const bool listening = shows == OverlayOnScreen::Shows::listening;
  const char* names[] = {"overlay idle", "overlay listening", "review panel waiting"};
  const char* name = names[state.range(0)];
  // Four rounds of five seconds a side: twenty seconds of each (a brief run: one of half a second).
  const int rounds = bench::unlessBrief(4, 1);
  const double secondsPerRound = bench::unlessBrief(5.0, 0.5);
  OnScreenCost overlay;
  OnScreenCost plain;
  for (auto _ : state) {
    Dictation dictation(shows);
    OverlayOnScreen drawn(dictation);
    PlainWindow peer(OverlayOnScreen::size(shows), listening);
    dictation.startSpeaking();
    for (int round = 0; round < rounds; ++round) {
      if (round % 2 == 0) {
        measureOnScreen(drawn, secondsPerRound, overlay);
        measureOnScreen(peer, secondsPerRound, plain);
      } else {
        measureOnScreen(peer, secondsPerRound, plain);
        measureOnScreen(drawn, secondsPerRound, overlay);
      }
    }
  }
  state.counters["overlay_fps"] = overlay.fps();
  state.counters["overlay_cpu_pct"] = overlay.percent();
  state.counters["plain_fps"] = plain.fps();
  state.counters["plain_cpu_pct"] = plain.percent();
  state.counters["overlay_gui_pct"] = overlay.guiPercent();
  state.counters["plain_gui_pct"] = plain.guiPercent();
  state.SetLabel(name);
  const double displayRate = QGuiApplication::primaryScreen()->refreshRate();
  const std::string value = bench::number("%.1f frames/s, %.1f %% of a core", overlay.fps(), overlay.percent());
  if (listening) {
    // Frames never above the display's rate, or the animated window's where Qt's animation timer
    // (a step every 16 ms, unsynchronised to the display on Xvfb) paces it a little faster, with a
    // twentieth for the timer's slack; the processor time no more than the animated window's.
    const double frameCeiling = std::max(displayRate, plain.fps()) * 1.05;
    const bool met = overlay.fps() <= frameCeiling && overlay.percent() <= plain.percent();
    bench::verdict(name, value,
                   bench::number("a plain animated Qt Quick window of the same size: %.1f frames/s, %.1f %%; "
                                 "display %.0f Hz",
                                 plain.fps(), plain.percent(), displayRate),
                   "at most the plain animated window's processor time, frames at most the display's rate "
                   "(or the animated window's)",
                   met);
  } else {
    // Nothing moves: no frame (but the review's caret, which blinks twice a second), and no more
    // processor time than the still window (a percentage point for noise).
    const bool review = shows == OverlayOnScreen::Shows::review;
    const bool met = overlay.fps() <= (review ? 2.5 : 0.5) && overlay.percent() <= plain.percent() + 1;
    bench::verdict(name, value,
                   bench::number("a still Qt Quick window of the same size: %.1f frames/s, %.1f %%", plain.fps(),
                                 plain.percent()),
                   review ? "no frame when nothing changed but the caret's blink (2 a second), about 0 %"
                          : "no frame when nothing changed, about 0 %",
                   met);
  }
}

BENCHMARK(BM_OverlayOnScreen)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("PELLUMAR_BENCH_IN_WINDOW_MANAGER")) {
    qputenv("PELLUMAR_BENCH_IN_WINDOW_MANAGER", "1");
    const char* script = PELLUMAR_WITH_WINDOW_MANAGER;
    std::vector<char*> arguments{const_cast<char*>(script)};
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execv(script, arguments.data());
    std::perror("cannot start the window manager's display");
    return 1;
  }
  // Qt Quick's software renderer, as CI draws on Xvfb.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
