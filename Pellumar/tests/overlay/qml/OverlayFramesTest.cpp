#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

#include "flow/dictation/recording/QtDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/OverlayHUDPanel.h"
#include "screens/overlay/panel/OverlayPanelModel.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"

// The QML plugins are imported once for this program, by the live words' tests.

namespace pellumar::app {
namespace {

using pellumar::testing::spinFor;
using pellumar::testing::waitUntil;

// The overlay's window with the view state that draws each phase, as the application builds it,
// without the controller that places it: the test gives it the size a placement would.
struct DrawnOverlay {
  explicit DrawnOverlay(RecordingHUDStyle style) {
    OverlayPreferences::saveHUDStyle(style, defaults, notifications);
    view = std::make_unique<LivePreviewOverlayView>(state, defaults, clock, LivePreviewOverlayView::Inputs{},
                                                    inertActions());
    model = std::make_unique<OverlayPanelModel>(state, OverlayKind::livePreviewPill, false);
    model->setOnScreen(true);
    panel = std::make_unique<OverlayHUDPanel>(model.get(), view.get());
    QObject::connect(panel.get(), &QQuickWindow::frameSwapped, panel.get(), [this] { ++frames; },
                     Qt::DirectConnection);
  }
  ~DrawnOverlay() {
    panel.reset();
    model.reset();
    view.reset();
  }

  static LivePreviewOverlayView::Actions inertActions() {
    LivePreviewOverlayView::Actions actions;
    pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                                actions.pasteLastDictation, actions.openModels);
    return actions;
  }

  bool showAt(const QSize& size) {
    state.setOverlayVisible(true);
    panel->setGeometry(QRect(QPoint(40, 40), size));
    panel->show();
    return QTest::qWaitForWindowExposed(panel.get());
  }

  // Waits until whatever was set in motion (an entrance, a fade) has come to rest: no frame for
  // a quarter of a second. Answers false when the window never rests.
  bool settles() {
    QElapsedTimer quiet;
    quiet.start();
    int seen = frames;
    return waitUntil(
        [&] {
          if (frames != seen) {
            seen = frames;
            quiet.restart();
          }
          return quiet.elapsed() >= 250;
        },
        4000);
  }

  // The frames the window presented while the event loop ran for `milliseconds`.
  int framesDuring(int milliseconds) {
    const int before = frames;
    spinFor(milliseconds);
    return frames - before;
  }

  InMemorySettingsStore defaults;
  OverlayNotifications notifications;
  AppState state{defaults, defaults, nullptr, nullptr};
  QtDictationClock clock;
  std::unique_ptr<LivePreviewOverlayView> view;
  std::unique_ptr<OverlayPanelModel> model;
  std::unique_ptr<OverlayHUDPanel> panel;
  std::atomic<int> frames = 0;
};

// A caret that blinks is a change on screen; these tests look at a picture that stands still.
class OverlayFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime_); }

 private:
  int flashTime_ = 0;
};

// An overlay whose picture does not change presents no frame: not in the idle plate with its
// spelled name, not in the review waiting for the user, not in a finished status (also one that
// was a pulsing "Transcribing…" before). Each window is sized as its placement sizes it.
TEST_F(OverlayFrames, AStillOverlayPresentsNoFrames) {
  struct Case {
    const char* name;
    RecordingHUDStyle style;
    // Shown in the first, then moved on through the others.
    std::vector<DictationPhase> phases;
    QSize size;
  };
  const Case cases[] = {
      {"idle, flat tab", RecordingHUDStyle::notch, {DictationPhase::idle()}, {420, 44}},
      {"idle, floating capsule", RecordingHUDStyle::floatingPanel, {DictationPhase::idle()}, {464, 88}},
      {"review, flat tab", RecordingHUDStyle::notch, {DictationPhase::reviewing()}, {480, 220}},
      {"review, floating card", RecordingHUDStyle::floatingPanel, {DictationPhase::reviewing()}, {524, 264}},
      {"success, flat tab", RecordingHUDStyle::notch, {DictationPhase::success()}, {420, 44}},
      {"success after transcribing, flat tab", RecordingHUDStyle::notch,
       {DictationPhase::transcribing(), DictationPhase::inserting(), DictationPhase::success()}, {420, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnOverlay overlay(c.style);
    overlay.state.setShowsPellumarAtAllTimes(true);
    overlay.state.setLivePreviewEnabled(true);
    overlay.state.setReviewDraft(QStringLiteral("Ship it today"));
    overlay.state.setPhase(c.phases.front());
    ASSERT_TRUE(overlay.showAt(c.size));
    for (std::size_t next = 1; next < c.phases.size(); ++next) {
      // Each phase is on screen for a few of its frames.
      const int seen = overlay.frames;
      ASSERT_TRUE(waitUntil([&] { return overlay.frames >= seen + 3; }, 4000));
      overlay.state.setPhase(c.phases[next]);
    }
    EXPECT_TRUE(overlay.settles()) << overlay.framesDuring(1000) << " frames a second";
    EXPECT_EQ(overlay.framesDuring(1000), 0);
  }
}

// The flat tab springs down into place as the overlay shows, and stops once what is left of the
// motion is too small to see: a spring left to settle to a thousandth of a point drew frames for
// more than a second, twice the frames of the visible motion.
TEST_F(OverlayFrames, TheEntranceStopsOnceItsMotionCanNoLongerBeSeen) {
  DrawnOverlay overlay(RecordingHUDStyle::notch);
  overlay.state.setShowsPellumarAtAllTimes(true);
  ASSERT_TRUE(overlay.showAt({420, 44}));
  ASSERT_TRUE(overlay.settles());
  // The settling's own quiet quarter of a second drew nothing.
  const int frames = overlay.frames;
  EXPECT_GE(frames, 10);
  // The spring's visible motion takes about 0.6 s, some 40 frames at 62.5 a second; settling to a
  // thousandth drew 77.
  EXPECT_LE(frames, 50) << frames << " frames";
}

// While listening the voice drawing moves with the voice, but the window never presents more
// frames than the display shows, however often the microphone reports.
TEST_F(OverlayFrames, ListeningPresentsNoMoreFramesThanTheDisplayShows) {
  DrawnOverlay overlay(RecordingHUDStyle::notch);
  overlay.state.setLivePreviewEnabled(true);
  overlay.state.setLiveTranscriptPreview(QStringLiteral("and then we walked"));
  overlay.state.setPhase(DictationPhase::listening());
  ASSERT_TRUE(overlay.showAt({420, 44}));
  auto& levels = overlay.state.audioLevel();
  int report = 0;
  QTimer microphone;
  // A capture buffer every 5 ms, each with a new level and new bands.
  microphone.setInterval(5);
  QObject::connect(&microphone, &QTimer::timeout, [&] {
    const double level = 0.2 + 0.1 * (report++ % 5);
    levels.report(level, std::vector<double>(AudioLevelModel::bandCount, level));
  });
  microphone.start();
  overlay.framesDuring(200);
  const int before = overlay.frames;
  const int frames = overlay.framesDuring(1000);
  const double displayRate = overlay.panel->screen()->refreshRate();
  // A tenth above the rate leaves room for a frame that a timer's slack lets in.
  EXPECT_LE(frames, displayRate * 1.1) << "at a display rate of " << displayRate;
  // The voice moves the picture: its frames are waited for, however loaded the machine is.
  EXPECT_TRUE(waitUntil([&] { return overlay.frames - before >= 10; }, 30'000)) << frames << " frames in a second";
}

}  // namespace
}  // namespace pellumar::app
