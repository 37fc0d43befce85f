#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QScreen>

#include "flow/dictation/recording/QtDictationClock.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "insertion/desktop/support/DesktopWindows.h"
#include "overlay/desktop/OverlayDesktopSupport.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "shell/windows/OverlayWiring.h"
#include "trigger/TriggerTestSupport.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::spinFor;
using pellumar::testing::waitUntil;
using pellumar::testing::xdotool;

constexpr double housingWidth = 200;
constexpr double housingHeight = 32;

// A camera housing at the top centre of the primary screen, with the menu-bar areas beside it;
// the other screens are flat.
ScreenCameraHousing fakeHousing(const QScreen& screen) {
  if (&screen != QGuiApplication::primaryScreen()) return {};
  const QRect geometry = screen.geometry();
  const double top = geometry.height() - housingHeight;
  const double side = (geometry.width() - housingWidth) / 2;
  return {housingHeight, OverlayRect{0, top, side, housingHeight},
          OverlayRect{side + housingWidth, top, side, housingHeight}};
}

bool movePointer(const QPoint& pixels) {
  return xdotool({QStringLiteral("mousemove"), QString::number(pixels.x()), QString::number(pixels.y())});
}

// What a hot zone has told of the pointer while this is there.
struct ZoneCrossings {
  explicit ZoneCrossings(platform::PointerZone& zone) {
    QObject::connect(&zone, &platform::PointerZone::entered, &listening, [this] {
      inside = true;
      ++entries;
    });
    QObject::connect(&zone, &platform::PointerZone::exited, &listening, [this] { inside = false; });
  }
  QObject listening;
  bool inside = false;
  int entries = 0;
};

// Three pictures of the window alike, each drawn after the one before with the event loop run
// between them: whatever it animated has come to rest.
bool drawnStill(QQuickWindow& window) {
  QImage previous;
  int alike = 0;
  return waitUntil(
      [&] {
        const QImage now = window.grabWindow();
        alike = (!now.isNull() && now == previous) ? alike + 1 : 0;
        previous = now;
        return alike >= 2;
      },
      30'000);
}

QString focusedWindow() { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed(); }

// The overlay and its peek as the application wires them, on a screen that reports a housing.
struct PeekDesktopRig : OverlayDesktopParts {
  PeekDesktopRig() {
    defaults.setBool(OverlayPreferences::notchPeekKey, true);
    state.setLastDictation(LastDictation{QStringLiteral("Meet me at the station at six, and bring the tickets."),
                                         QStringLiteral("Text Editor"), std::nullopt,
                                         QDateTime::currentDateTimeUtc().addSecs(-90)});
    RecordingOverlay::Services overlayServices{state, defaults, clock};
    overlayServices.frontmostProcess = [this] { return target.windows().frontmostProcess(); };
    overlayServices.cameraHousings = fakeHousing;
    // These tests are about the overlay as a window of the X11 desktop.
    overlayServices.layerSurface = [] { return std::unique_ptr<platform::OverlayLayerSurface>(); };
    // No review runs here, so the keyboard is never taken to be given back; the peek's buttons
    // are not pressed, and its last dictation is there before it opens.
    pellumar::testing::setInert(overlayServices.restoreTargetFocus);
    OverlayWiring::Services services{state, defaults, clock, notifications};
    services.makeOverlay = OverlayWiring::recordingOverlays(overlayServices, [this] {
      LivePreviewOverlayView::Actions actions;
      pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                                  actions.pasteLastDictation, actions.openModels);
      return std::make_unique<LivePreviewOverlayView>(state, defaults, clock, LivePreviewOverlayView::Inputs{},
                                                      std::move(actions));
    });
    services.reduceMotion = [] { return false; };
    services.peekDesktop = NotchPeekController::thisDesktop(fakeHousing);
    // Nothing records and no shortcut is captured.
    services.peekHeldShut = [] { return false; };
    pellumar::testing::setInert(services.livePreviewSwitched, services.loadLastDictation);
    wiring = std::make_unique<OverlayWiring>(std::move(services));
    wiring->configureVornBar();
  }

  RecordingOverlay& overlay() { return dynamic_cast<RecordingOverlayPresence&>(*wiring->overlay()).recordingOverlay(); }
  NotchPeekController& peek() { return *wiring->notchPeek(); }

  std::unique_ptr<OverlayWiring> wiring;
};

// Where the pictures go: the build tree's screenshot folder, at the scale of this run.
QString shotPath(const QString& name) {
  const QString folder = QStringLiteral(PELLUMAR_PEEK_SHOTS);
  QDir().mkpath(folder);
  const QString scale = qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") ? QStringLiteral("1")
                                                                       : qEnvironmentVariable("QT_SCALE_FACTOR");
  return folder + QStringLiteral("/%1-%2x.png").arg(name, scale);
}

TEST(NotchPeekDesktop, RestingOnTheHousingShowsTheLastDictationWithoutTakingTheKeyboard) {
  REQUIRE_WINDOW_MANAGER();
  PeekDesktopRig rig;
  LineEditWindow lineEdit;
  ASSERT_TRUE(lineEdit.started());
  ASSERT_TRUE(bringToFront(*rig.user, lineEdit.processId()));
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("one")}));
  ASSERT_TRUE(waitUntil([&] { return lineEdit.text() == QStringLiteral("one"); }, 30'000));
  const QString focusBefore = focusedWindow();

  ASSERT_EQ(rig.peek().zones().size(), 1u);
  platform::PointerZone& zone = rig.peek().zones().front()->pointerZone();
  // An input-only window over the housing: nothing of it is ever drawn.
  const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(zone.nativeId())});
  EXPECT_TRUE(info.contains(QStringLiteral("Class: InputOnly"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Map State: IsViewable"))) << info.toStdString();
  const QRect pixels = zone.geometry();
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  EXPECT_EQ(pixels, QRectF((QGuiApplication::primaryScreen()->geometry().width() - housingWidth) / 2 * ratio, 0,
                           housingWidth * ratio, housingHeight * ratio)
                        .toAlignedRect());

  const QPoint below(pixels.center().x(), pixels.bottom() + int(400 * ratio));
  ZoneCrossings crossings(zone);
  ASSERT_TRUE(movePointer(below));
  // The dwell is timed from the entry below: the zone has the pointer outside first.
  ASSERT_TRUE(waitUntil([&] { return !crossings.inside; }, 30'000));
  QElapsedTimer rest;
  rest.start();
  ASSERT_TRUE(movePointer(pixels.center()));
  ASSERT_TRUE(waitUntil([&] { return rig.state.notchPeekVisible(); }, 30'000));
  EXPECT_GE(rest.elapsed(), qint64(NotchPeekController::dwellSeconds * 1000));
  ASSERT_TRUE(waitUntil([&] { return rig.overlay().panel().isExposed(); }, 30'000));
  // The card grows out of the housing: its picture once its springs have settled.
  ASSERT_TRUE(drawnStill(rig.overlay().panel()));
  const QImage shot = rig.overlay().panel().grabWindow();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(shotPath(QStringLiteral("notch-peek"))));

  // The keyboard stayed with the line edit the whole time.
  EXPECT_EQ(focusedWindow(), focusBefore);
  EXPECT_EQ(rig.frontmost(), lineEdit.processId());
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("two")}));
  EXPECT_TRUE(waitUntil([&] { return lineEdit.text() == QStringLiteral("onetwo"); }, 30'000))
      << lineEdit.text().toStdString();

  // Resting in the shown card keeps it; leaving both closes it after the moment outside.
  const QRect card = rig.overlay().panel().geometry();
  ASSERT_TRUE(movePointer(QPoint(int(card.center().x() * ratio), int((card.bottom() - 10) * ratio))));
  // The rest is a duration: well past the moment outside after which a peek the pointer had left
  // would close, checked at every tick.
  spinFor(int(2 * (NotchPeekController::exitAfterSeconds + NotchPeekController::exitTickSeconds) * 1000));
  EXPECT_TRUE(rig.state.notchPeekVisible());
  QElapsedTimer away;
  away.start();
  ASSERT_TRUE(movePointer(below));
  ASSERT_TRUE(waitUntil([&] { return !rig.state.notchPeekVisible(); }, 30'000));
  EXPECT_GE(away.elapsed(), qint64(NotchPeekController::exitAfterSeconds * 1000));
  EXPECT_TRUE(waitUntil([&] { return !rig.overlay().panel().isVisible(); }, 30'000));
  EXPECT_EQ(focusedWindow(), focusBefore);
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("three")}));
  EXPECT_TRUE(waitUntil([&] { return lineEdit.text() == QStringLiteral("onetwothree"); }, 30'000))
      << lineEdit.text().toStdString();
}

TEST(NotchPeekDesktop, PassingThroughTheHousingOpensNothing) {
  REQUIRE_WINDOW_MANAGER();
  PeekDesktopRig rig;
  ASSERT_EQ(rig.peek().zones().size(), 1u);
  const QRect pixels = rig.peek().zones().front()->pointerZone().geometry();
  const QPoint below(pixels.center().x(), pixels.bottom() + 300);
  ZoneCrossings crossings(rig.peek().zones().front()->pointerZone());
  ASSERT_TRUE(movePointer(below));
  ASSERT_TRUE(waitUntil([&] { return !crossings.inside; }, 30'000));
  const int entriesBefore = crossings.entries;
  // In and out again at once, well inside the dwell.
  ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(pixels.center().x()),
                       QString::number(pixels.center().y()), QStringLiteral("mousemove"),
                       QString::number(below.x()), QString::number(below.y())}));
  // The zone saw the pointer pass through; then the dwell is a duration: twice it, and no peek.
  ASSERT_TRUE(waitUntil([&] { return crossings.entries > entriesBefore && !crossings.inside; }, 30'000));
  spinFor(int(2 * NotchPeekController::dwellSeconds * 1000));
  EXPECT_FALSE(rig.state.notchPeekVisible());
}

}  // namespace
}  // namespace pellumar::app::testing
