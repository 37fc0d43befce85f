#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/platform/overlay/OverlayLayerSurface.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/ChildProcess.h"
#include "pellumar/testing/fixtures/FootTerminal.h"
#include "VirtualPointer.h"

namespace pellumar::platform {
namespace {

constexpr int compositorTimeoutMs = 30'000;
const QColor overlayColour(200, 30, 90);

// What the compositor shows on its one output, as its own screenshot tool reads it.
QImage layerScreenshot() {
  QProcess grim;
  grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
  if (!grim.waitForFinished(compositorTimeoutMs) || grim.exitCode() != 0) return {};
  return QImage::fromData(grim.readAllStandardOutput(), "PPM");
}

bool screenshotShows(const QImage& shot, QPoint at, const QColor& colour) {
  return shot.valid(at) && shot.pixelColor(at) == colour;
}

// The overlay's layer surface on sway: its picture at the top edge of the output where it was
// placed, gone when withdrawn, and the terminal the user types in keeps the keyboard meanwhile.
TEST(WaylandLayerSurface, ThePictureShowsAtTheTopOfTheOutputWithoutTakingTheFocus) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty()) << "grim is not installed (scripts/setup installs it)";
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));

  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  bool shown = false;
  QObject::connect(&surface, &OverlayLayerSurface::shown, [&] { shown = true; });
  QImage picture(200, 40, QImage::Format_ARGB32_Premultiplied);
  picture.fill(overlayColour);
  surface.present(picture, QPoint(540, 0));
  ASSERT_TRUE(testing::waitUntil([&] { return shown; }, compositorTimeoutMs)) << "sway never answered the surface";
  EXPECT_TRUE(surface.isShown());

  QImage shot;
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        shot = layerScreenshot();
        return screenshotShows(shot, QPoint(640, 20), overlayColour);
      },
      compositorTimeoutMs))
      << "the picture never showed at the top of the output";
  // Exactly where it was put: its edges, and nothing of it past them.
  EXPECT_TRUE(screenshotShows(shot, QPoint(540, 0), overlayColour));
  EXPECT_TRUE(screenshotShows(shot, QPoint(739, 39), overlayColour));
  EXPECT_FALSE(screenshotShows(shot, QPoint(539, 20), overlayColour));
  EXPECT_FALSE(screenshotShows(shot, QPoint(640, 40), overlayColour));

  const auto active = windows->activeApplication();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->processId, terminal.processId()) << "the overlay's surface took the focus";

  // A new size and place go to the same surface.
  QImage smaller(100, 20, QImage::Format_ARGB32_Premultiplied);
  smaller.fill(overlayColour);
  surface.present(smaller, QPoint(40, 8));
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        shot = layerScreenshot();
        return screenshotShows(shot, QPoint(90, 18), overlayColour) && !screenshotShows(shot, QPoint(640, 20), overlayColour);
      },
      compositorTimeoutMs))
      << "the surface did not follow its new size and place";

  surface.withdraw();
  EXPECT_FALSE(surface.isShown());
  EXPECT_TRUE(testing::waitUntil([&] { return !screenshotShows(layerScreenshot(), QPoint(90, 18), overlayColour); }, compositorTimeoutMs))
      << "the withdrawn surface stayed on the output";
}

// Runs one sway command through its IPC; whether sway did it.
bool swayCommand(const QString& command) {
  QProcess swaymsg;
  swaymsg.start(QStringLiteral("swaymsg"), {command});
  if (!swaymsg.waitForFinished(compositorTimeoutMs) || swaymsg.exitCode() != 0) return false;
  return !swaymsg.readAllStandardOutput().contains("\"success\": false");
}

// On an output sway scales by 2 the picture's pixels are the output's: a picture of one-pixel
// stripes shows stripe for stripe (sharp, not doubled or smoothed), at half its pixels in sway's
// units. The output is set back to scale 1 for the tests after this one.
TEST(WaylandLayerSurface, OnAnOutputOfScaleTwoThePictureShowsPixelForPixel) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(swayCommand(QStringLiteral("output HEADLESS-1 scale 2")));
  struct ScaleBack {
    ~ScaleBack() { (void)swayCommand(QStringLiteral("output HEADLESS-1 scale 1")); }
  } scaleBack;
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  const QColor otherStripe(30, 200, 90);
  QImage picture(200, 40, QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height(); ++y) picture.setPixelColor(x, y, x % 2 ? otherStripe : overlayColour);
  }
  // 100 × 20 points, 50 points from the left and 8 down.
  surface.present(picture, QPoint(100, 16));
  QImage shot;
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        shot = layerScreenshot();
        return shot.size() == QSize(1280, 800) && screenshotShows(shot, QPoint(100, 16), overlayColour) &&
               screenshotShows(shot, QPoint(101, 16), otherStripe) && screenshotShows(shot, QPoint(299, 55), otherStripe);
      },
      compositorTimeoutMs))
      << "the picture did not show pixel for pixel at 100,16 on the output of scale 2 (screenshot "
      << shot.width() << "x" << shot.height() << ")";
  EXPECT_TRUE(screenshotShows(shot, QPoint(298, 55), overlayColour));
  EXPECT_FALSE(screenshotShows(shot, QPoint(300, 20), overlayColour) || screenshotShows(shot, QPoint(300, 20), otherStripe))
      << "the picture shows past its width";
  EXPECT_FALSE(screenshotShows(shot, QPoint(100, 56), overlayColour)) << "the picture shows past its height";
  surface.withdraw();
}

// What the surface said of the pointer.
struct PointerEvent {
  QEvent::Type type;
  QPointF position;
  Qt::MouseButton button;
};

// A click through sway's seat (a virtual pointer: the headless seat has no device of its own) on
// the surface comes back as the pointer's entry, press and release at the place on the picture,
// and its leaving when it moves off; the terminal keeps the keyboard meanwhile.
TEST(WaylandLayerSurface, ARealClickOnThePictureComesBackAtItsPlace) {
  PELLUMAR_REQUIRE_SWAY();
  auto windows = makeTargetWindow();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));
  // Before the surface's connection asks for a pointer: the seat has one from now on.
  testing::VirtualPointer pointer;
  ASSERT_TRUE(pointer.ready()) << "sway made no virtual pointer";
  ASSERT_TRUE(pointer.moveTo(QPoint(10, 700), QSize(1280, 800)));
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  std::vector<PointerEvent> events;
  QObject::connect(&surface, &OverlayLayerSurface::pointer,
                   [&](QEvent::Type type, QPointF position, Qt::MouseButton button) {
                     events.push_back({type, position, button});
                   });
  QImage picture(200, 40, QImage::Format_ARGB32_Premultiplied);
  picture.fill(overlayColour);
  surface.present(picture, QPoint(540, 0));
  ASSERT_TRUE(testing::waitUntil([&] { return screenshotShows(layerScreenshot(), QPoint(640, 20), overlayColour); },
                                 compositorTimeoutMs))
      << "the picture never showed";

  const auto has = [&](QEvent::Type type, Qt::MouseButton button) {
    return std::any_of(events.begin(), events.end(), [&](const PointerEvent& event) {
      return event.type == type && event.button == button && event.position == QPointF(100, 20);
    });
  };
  ASSERT_TRUE(pointer.moveTo(QPoint(640, 20), QSize(1280, 800)));
  EXPECT_TRUE(testing::waitUntil([&] { return has(QEvent::MouseMove, Qt::NoButton); }, compositorTimeoutMs))
      << "the pointer never entered the surface at 100,20";
  ASSERT_TRUE(pointer.press(true));
  ASSERT_TRUE(pointer.press(false));
  EXPECT_TRUE(testing::waitUntil(
      [&] { return has(QEvent::MouseButtonPress, Qt::LeftButton) && has(QEvent::MouseButtonRelease, Qt::LeftButton); },
      compositorTimeoutMs))
      << "the click never reached the surface";
  ASSERT_TRUE(pointer.moveTo(QPoint(640, 400), QSize(1280, 800)));
  EXPECT_TRUE(testing::waitUntil(
      [&] { return !events.empty() && events.back().type == QEvent::Leave; }, compositorTimeoutMs))
      << "the pointer's leaving was never told";
  const auto active = windows->activeApplication();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->processId, terminal.processId()) << "the click gave the overlay the focus";
  surface.withdraw();
}

// Types `text` through a virtual keyboard of wtype's own, as a user's keyboard would.
bool typeWithWtype(const QString& text) {
  QProcess wtype;
  wtype.start(QStringLiteral("wtype"), {text});
  return wtype.waitForFinished(compositorTimeoutMs) && wtype.exitCode() == 0;
}

// While the overlay takes the keyboard (its review is typed into) sway gives it the keys, and they
// come back as Qt's keys and text; the terminal gets none of them. Given back, the keys reach the
// terminal again.
TEST(WaylandLayerSurface, WhileItTakesTheKeyboardTheKeysTypedComeBackAndAfterwardsReachTheTerminal) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("wtype")).isEmpty()) << "wtype is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));
  // A keyboard on the headless seat for the whole test: a device that comes only with each typing
  // would reach the surface's connection after its keys.
  QProcess seatKeyboard;
  seatKeyboard.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("3600000")});
  ASSERT_TRUE(seatKeyboard.waitForStarted(compositorTimeoutMs));
  struct Stop {
    QProcess& process;
    ~Stop() {
      process.kill();
      process.waitForFinished(compositorTimeoutMs);
    }
  } stop{seatKeyboard};

  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  bool hasKeyboard = false;
  QString typed;
  QObject::connect(&surface, &OverlayLayerSurface::keyboardFocus, [&](bool has) { hasKeyboard = has; });
  QObject::connect(&surface, &OverlayLayerSurface::key,
                   [&](QEvent::Type type, int, Qt::KeyboardModifiers, const QString& text, bool) {
                     if (type == QEvent::KeyPress) typed += text;
                   });
  QImage picture(200, 40, QImage::Format_ARGB32_Premultiplied);
  picture.fill(overlayColour);
  surface.setTakesKeyboard(true);
  surface.present(picture, QPoint(540, 0));
  ASSERT_TRUE(testing::waitUntil([&] { return hasKeyboard; }, compositorTimeoutMs)) << "sway never gave the surface the keyboard";
  ASSERT_TRUE(typeWithWtype(QStringLiteral("Hi there")));
  EXPECT_TRUE(testing::waitUntil([&] { return typed == QStringLiteral("Hi there"); }, compositorTimeoutMs))
      << "typed into the surface: \"" << typed.toStdString() << "\"";

  surface.setTakesKeyboard(false);
  EXPECT_TRUE(testing::waitUntil([&] { return !hasKeyboard; }, compositorTimeoutMs)) << "the keyboard stayed with the surface";
  ASSERT_TRUE(typeWithWtype(QStringLiteral("ok")));
  EXPECT_TRUE(terminal.waitForReceived("ok")) << "the terminal got \"" << terminal.received().toStdString() << "\"";
  EXPECT_FALSE(terminal.received().contains("Hi")) << "the keys typed into the overlay reached the terminal too";
  EXPECT_EQ(typed, QStringLiteral("Hi there")) << "keys typed after the keyboard was given back reached the surface";
  surface.withdraw();
}

// Without a compositor to ask there is no surface, and the reason says so: the overlay is then a
// window, never an abort.
// The connection names the compositor by WAYLAND_DISPLAY, read while threads run: a process of its
// own starts without it.
PELLUMAR_TEST_CHILD(makeLayerSurfaceAndSay, [](const QStringList&) {
  const auto made = makeOverlayLayerSurface();
  std::printf("%s\n", made.hasValue() ? "made" : qUtf8Printable(QStringLiteral("refused: ") + made.error()));
  std::fflush(stdout);
  return 0;
});

TEST(WaylandLayerSurface, NoWaylandSessionIsAnErrorWithItsReason) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_SOCKET"));
  QProcess child;
  child.setProcessEnvironment(environment);
  testing::startChild(child, QStringLiteral("makeLayerSurfaceAndSay"));
  ASSERT_TRUE(child.waitForFinished(60'000));
  ASSERT_EQ(child.exitCode(), 0);
  const QString answer = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
  ASSERT_TRUE(answer.startsWith(QStringLiteral("refused: "))) << qPrintable(answer);
  EXPECT_GT(answer.size(), QStringLiteral("refused: ").size()) << "the reason is empty";
}

}  // namespace
}  // namespace pellumar::platform
