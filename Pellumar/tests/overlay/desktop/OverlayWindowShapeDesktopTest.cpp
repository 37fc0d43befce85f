#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QRegion>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "insertion/desktop/support/DesktopWindows.h"
#include "overlay/desktop/OverlayDesktopSupport.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"

// Last: Xlib's macros must not meet Qt's headers.
#include "overlay/desktop/WindowShapeOnTheServer.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::waitUntil;

// The overlay with the view state that draws each phase, as the application builds it, in the
// style asked for; motion is reduced so that each surface comes to rest at once.
struct ShapedOverlayRig : OverlayDesktopParts {
  explicit ShapedOverlayRig(RecordingHUDStyle style) : styleSaved(save(style, defaults, notifications)),
        view(state, defaults, clock, {OverlayKind::livePreviewPill, true, true}, inertOverlayActions()) {
    RecordingOverlay::Services services{state, defaults, clock};
    services.frontmostProcess = [this] { return target.windows().frontmostProcess(); };
    services.restoreTargetFocus = [](std::optional<qint64>) {};
    services.cameraHousings = noScreenCameraHousing;
    // A window of the X11 desktop, whose manager (Openbox) composites nothing.
    services.layerSurface = [] { return std::unique_ptr<platform::OverlayLayerSurface>(); };
    overlay = std::make_unique<RecordingOverlay>(std::move(services), OverlayKind::livePreviewPill, true, &view);
  }
  static bool save(RecordingHUDStyle style, SettingsStore& defaults, OverlayNotifications& notifications) {
    OverlayPreferences::saveHUDStyle(style, defaults, notifications);
    return true;
  }
  bool showIn(DictationPhase phase) {
    state.setPhase(phase);
    overlay->controller().show();
    return waitUntil([&] { return overlay->panel().isExposed(); }, 30'000);
  }
  quintptr window() { return overlay->panel().nativeId(); }
  double ratio() { return overlay->panel().devicePixelRatio(); }
  // The device pixels the drawn item touches in the window.
  std::optional<QRect> drawnRect(const QString& name) {
    QQuickItem* item = namedItem(overlay->panel().contentItem(), name);
    if (!item || item->width() <= 0) return std::nullopt;
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const double s = ratio();
    return QRect(QPoint(int(std::floor(scene.left() * s)), int(std::floor(scene.top() * s))),
                 QPoint(int(std::ceil(scene.right() * s)) - 1, int(std::ceil(scene.bottom() * s)) - 1));
  }
  // The window's cut, once it matches the drawn item at rest (the edge pixel around it included).
  std::optional<QRegion> cutMatching(Server& server, const QString& name) {
    std::optional<QRegion> cut;
    const bool matched = waitUntil(
        [&] {
          const auto drawn = drawnRect(name);
          cut = server.shapeOf(window());
          if (!drawn || !cut) return false;
          const QRect windowRect(QPoint(0, 0), overlay->panel().size() * ratio());
          const QRect bounds = cut->boundingRect() & windowRect;
          return bounds.contains(*drawn) && drawn->adjusted(-1, -1, 1, 1).contains(bounds);
        },
        30'000);
    if (!matched) {
      const auto drawn = drawnRect(name).value_or(QRect());
      const QRect bounds = cut ? cut->boundingRect() : QRect();
      ADD_FAILURE() << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height()
                    << ", cut " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
      return std::nullopt;
    }
    return cut;
  }

  bool styleSaved;
  LivePreviewOverlayView view;
  std::unique_ptr<RecordingOverlay> overlay;
};

// Every pixel the window draws (any alpha) lies inside its cut, and the cut leaves the tab's
// rounded corners' outer pixels out, where the window would show black.
void expectDrawnInsideTheTab(QQuickWindow& window, const QRegion& cut) {
  const QImage drawn = window.grabWindow().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(drawn.isNull());
  int inside = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      if (qAlpha(drawn.pixel(x, y)) == 0) continue;
      ASSERT_TRUE(cut.contains(QPoint(x, y))) << "drawn at " << x << "," << y << " outside the cut " << cut.boundingRect().x() << "," << cut.boundingRect().y() << " " << cut.boundingRect().width() << "x" << cut.boundingRect().height() << " pixel " << std::hex << drawn.pixel(x, y);
      ++inside;
    }
  }
  EXPECT_GT(inside, 0);
  // The tab's bottom corners are round: the corner pixels of its bounds are not in the cut.
  const QRect bounds = cut.boundingRect();
  EXPECT_FALSE(cut.contains(bounds.bottomLeft() + QPoint(1, -1)));
  EXPECT_FALSE(cut.contains(bounds.bottomRight() + QPoint(-1, -1)));
}

TEST(OverlayWindowShapeDesktop, WithoutACompositorTheWindowIsCutToTheTabInEachPhase) {
  REQUIRE_WINDOW_MANAGER();
  Server server;
  ASSERT_TRUE(server.display);
  ShapedOverlayRig rig(RecordingHUDStyle::notch);
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  auto listening = rig.cutMatching(server, QStringLiteral("overlayTab"));
  ASSERT_TRUE(listening) << "the window is not cut to the tab";
  expectDrawnInsideTheTab(rig.overlay->panel(), *listening);

  // The tab grows for an error's message; the cut follows it.
  rig.state.setPhase(DictationPhase::error(QStringLiteral("No speech engine is available for this language.")));
  ASSERT_TRUE(waitUntil([&] { return rig.drawnRect(QStringLiteral("overlayTab"))->width() > listening->boundingRect().width(); },
                        30'000));
  const auto error = rig.cutMatching(server, QStringLiteral("overlayTab"));
  ASSERT_TRUE(error) << "the cut stays the listening tab's";
  expectDrawnInsideTheTab(rig.overlay->panel(), *error);
}

TEST(OverlayWindowShapeDesktop, WithoutACompositorTheWindowIsCutToTheFloatingCapsule) {
  REQUIRE_WINDOW_MANAGER();
  Server server;
  ASSERT_TRUE(server.display);
  ShapedOverlayRig rig(RecordingHUDStyle::floatingPanel);
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  const auto cut = rig.cutMatching(server, QStringLiteral("overlayCapsule"));
  ASSERT_TRUE(cut) << "the window is not cut to the capsule";
  // The capsule's corners are round: its bounds' corner pixel is cut away.
  const QRect bounds = cut->boundingRect();
  EXPECT_FALSE(cut->contains(bounds.topLeft() + QPoint(1, 1)));
  EXPECT_TRUE(cut->contains(bounds.center()));
}

// A review opens the floating capsule into the card: the cut grows with it, and shrinks back to
// the capsule when the dictation goes on.
TEST(OverlayWindowShapeDesktop, TheCutFollowsTheFloatingCapsuleOpeningIntoTheReviewCard) {
  REQUIRE_WINDOW_MANAGER();
  Server server;
  ASSERT_TRUE(server.display);
  ShapedOverlayRig rig(RecordingHUDStyle::floatingPanel);
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  const auto capsule = rig.cutMatching(server, QStringLiteral("overlayCapsule"));
  ASSERT_TRUE(capsule);

  rig.state.setReviewDraft(QStringLiteral("Let's move the design review to Thursday afternoon."));
  rig.state.setPhase(DictationPhase::reviewing());
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto drawn = rig.drawnRect(QStringLiteral("overlayCapsule"));
        return drawn && drawn->height() > capsule->boundingRect().height() + 20;
      },
      30'000))
      << "the card never opened";
  const auto card = rig.cutMatching(server, QStringLiteral("overlayCapsule"));
  ASSERT_TRUE(card) << "the cut stays the capsule's while the card is open";
  EXPECT_GT(card->boundingRect().height(), capsule->boundingRect().height());

  rig.state.setPhase(DictationPhase::listening());
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto drawn = rig.drawnRect(QStringLiteral("overlayCapsule"));
        return drawn && drawn->height() < card->boundingRect().height() - 20;
      },
      30'000));
  const auto again = rig.cutMatching(server, QStringLiteral("overlayCapsule"));
  ASSERT_TRUE(again);
  EXPECT_LT(again->boundingRect().height(), card->boundingRect().height());
}

TEST(OverlayWindowShapeDesktop, AManagerThatStartsTakesTheCutAwayAndItsWindowGoingPutsItBack) {
  REQUIRE_WINDOW_MANAGER();
  Server server;
  ASSERT_TRUE(server.display);
  ShapedOverlayRig rig(RecordingHUDStyle::notch);
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  ASSERT_TRUE(rig.cutMatching(server, QStringLiteral("overlayTab")));

  // The test plays a compositing manager: its window owns the screen's selection.
  const Window root = DefaultRootWindow(server.display);
  const Window manager = XCreateSimpleWindow(server.display, root, 0, 0, 1, 1, 0, 0, 0);
  const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(server.display));
  const Atom managerSelection = XInternAtom(server.display, selection.constData(), False);
  XSetSelectionOwner(server.display, managerSelection, manager, CurrentTime);
  XSync(server.display, False);
  ASSERT_EQ(XGetSelectionOwner(server.display, managerSelection), manager);
  EXPECT_TRUE(waitUntil([&] { return !server.shapeOf(rig.window()); }, 30'000)) << "the cut stays while a manager composites";

  // The manager's window is destroyed while the overlay watches it (the manager crashed).
  XDestroyWindow(server.display, manager);
  XSync(server.display, False);
  EXPECT_TRUE(waitUntil([&] { return bool(server.shapeOf(rig.window())); }, 30'000)) << "no cut once the manager is gone";
  EXPECT_TRUE(rig.cutMatching(server, QStringLiteral("overlayTab")));
}

// The desktop's backends read DISPLAY as they are made, while Qt's threads run: the case starts in
// a process whose DISPLAY names a display where no X server listens, and whose own windows are
// offscreen.
PELLUMAR_CASE_STARTS_WITH("OverlayWindowShapeDesktop.WithoutADisplayThereIsNothingToCut", "DISPLAY", ":9137");
PELLUMAR_CASE_STARTS_WITHOUT("OverlayWindowShapeDesktop.WithoutADisplayThereIsNothingToCut", "WAYLAND_DISPLAY");
PELLUMAR_CASE_STARTS_WITH("OverlayWindowShapeDesktop.WithoutADisplayThereIsNothingToCut", "PELLUMAR_DESKTOP_TEST_PLATFORM",
                          "offscreen");

TEST(OverlayWindowShapeDesktop, WithoutADisplayThereIsNothingToCut) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto desktop = platform::makeOverlayDesktop();
  ASSERT_TRUE(desktop);
  bool told = false;
  QObject::connect(desktop.get(), &platform::OverlayDesktop::compositingChanged, [&] { told = true; });
  EXPECT_TRUE(desktop->composites());
  desktop->setWindowShape(0x1234, std::vector<QRect>{QRect(0, 0, 10, 10)});
  desktop->setWindowShape(0x1234, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace pellumar::app::testing
