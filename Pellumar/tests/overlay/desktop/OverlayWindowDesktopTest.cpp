#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickItem>
#include <QClipboard>
#include <QRegularExpression>
#include <iostream>
#include <QtQml/qqmlextensionplugin.h>

#include "flow/dictation/recording/QtDictationClock.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "insertion/desktop/support/DesktopWindows.h"
#include "insertion/desktop/support/WindowManagerBarrier.h"
#include "overlay/desktop/OverlayDesktopSupport.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "shell/triggers/ReviewAndCancelKeys.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "trigger/TriggerTestSupport.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app::testing {
namespace {

using pellumar::testing::runWorkQueuedBefore;
using pellumar::testing::waitUntil;
using pellumar::testing::xdotool;

QString windowId(quintptr id) { return QStringLiteral("0x%1").arg(id, 0, 16); }

// The window's place on the screen as xwininfo reads it back.
QRect readBack(quintptr id) {
  const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId(id)});
  const auto number = [&](const char* label) {
    const QRegularExpression pattern(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
    return pattern.match(info).captured(1).toInt();
  };
  return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

// The overlay as the application builds it, over a line edit in another process that has the
// keyboard.
struct OverlayDesktopRig : OverlayDesktopParts {
  OverlayDesktopRig() {
    RecordingOverlay::Services services{state, defaults, clock};
    services.frontmostProcess = [this] { return target.windows().frontmostProcess(); };
    services.restoreTargetFocus = [this](std::optional<qint64> process) {
      target.focusDictationTarget(process, true, [](bool) {});
    };
    services.cameraHousings = noScreenCameraHousing;
    // These tests are about the overlay as a window of the X11 desktop.
    services.layerSurface = [] { return std::unique_ptr<platform::OverlayLayerSurface>(); };
    overlay = std::make_unique<RecordingOverlay>(std::move(services), OverlayKind::livePreviewPill, false, nullptr);
  }

  bool showIn(DictationPhase phase) {
    state.setPhase(phase);
    overlay->controller().show();
    return waitUntil([&] { return overlay->panel().isExposed(); }, 30'000);
  }
  // What showing the overlay set going has all been done: what the overlay queued on this thread
  // (a raise, an activation it might ask for), and the window manager's handling of it, the focus
  // it gave included. A focus taken by the overlay would be there by then.
  static bool settled() { return runWorkQueuedBefore() && windowManagerHasCaughtUp(); }
  quintptr panelId() { return overlay->panel().nativeId(); }

  std::unique_ptr<RecordingOverlay> overlay;
};

TEST(OverlayWindowDesktop, TheOverlayNeverTakesTheKeyboardWhileTheUserDictates) {
  REQUIRE_WINDOW_MANAGER();
  OverlayDesktopRig rig;
  LineEditWindow lineEdit;
  ASSERT_TRUE(lineEdit.started());
  ASSERT_TRUE(bringToFront(*rig.user, lineEdit.processId()));

  const DictationPhase phases[] = {DictationPhase::listening(), DictationPhase::transcribing(),
                                   DictationPhase::success()};
  const QString typed[] = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
  QString expected;
  for (std::size_t step = 0; step < std::size(phases); ++step) {
    SCOPED_TRACE(int(phases[step].kind));
    ASSERT_TRUE(rig.showIn(phases[step]));
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.frontmost(), lineEdit.processId());
    ASSERT_TRUE(xdotool({QStringLiteral("type"), typed[step]}));
    expected += typed[step];
    EXPECT_TRUE(waitUntil([&] { return lineEdit.text() == expected; }, 30'000)) << lineEdit.text().toStdString();
    EXPECT_EQ(rig.frontmost(), lineEdit.processId());
  }

  // Above every window, on every desktop, out of the taskbar and pager, and never given input.
  // (A window manager without the sticky state, as Openbox, keeps it on every desktop by its
  // desktop number alone.)
  const QString properties = run(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId(rig.panelId()),
                                                           QStringLiteral("_NET_WM_STATE"), QStringLiteral("_NET_WM_DESKTOP"),
                                                           QStringLiteral("WM_HINTS")});
  const QString supported = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")});
  for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                            "_NET_WM_STATE_SKIP_PAGER"}) {
    if (!supported.contains(QLatin1String(state))) continue;
    EXPECT_TRUE(properties.contains(QLatin1String(state))) << state << "\n" << properties.toStdString();
  }
  EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << properties.toStdString();
  EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"))) << properties.toStdString();
  EXPECT_TRUE(properties.contains(QStringLiteral("Client accepts input or input focus: False"))) << properties.toStdString();

  // Another desktop shown: the overlay is there too.
  ASSERT_TRUE(xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("2")}));
  ASSERT_TRUE(xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")}));
  // The manager has switched desktops, and hidden what is not on the new one, by then.
  ASSERT_TRUE(windowManagerHasCaughtUp());
  EXPECT_TRUE(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId(rig.panelId())})
                  .contains(QStringLiteral("Map State: IsViewable")));
  ASSERT_TRUE(xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}));
}

// The window the X server hands a click at that point to (the deepest one whose input shape holds
// it), as xdotool reads it.
quintptr windowUnderPointer(const QPoint& point) {
  xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
  const QString mouse = run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
  return QRegularExpression(QStringLiteral("window:(\\d+)")).match(mouse).captured(1).toULongLong();
}

// The window manager's frame around a window: its ancestor just below the root window.
quintptr frameOf(quintptr window) {
  for (int depth = 0; depth < 16; ++depth) {
    const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), windowId(window)});
    const auto root = QRegularExpression(QStringLiteral("Root window id: (0x[0-9a-f]+)")).match(tree).captured(1);
    const auto parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(tree).captured(1);
    if (parent.isEmpty() || parent == root) return window;
    window = parent.toULongLong(nullptr, 16);
  }
  return window;
}

TEST(OverlayWindowDesktop, AClickOnTheOverlayWhileListeningReachesTheWindowBelow) {
  REQUIRE_WINDOW_MANAGER();
  OverlayDesktopRig rig;
  LineEditWindow lineEdit;
  ASSERT_TRUE(lineEdit.started());
  ASSERT_TRUE(bringToFront(*rig.user, lineEdit.processId()));
  OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, rig.defaults, rig.notifications);
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  ASSERT_TRUE(rig.settled());
  // The line edit's window goes under the middle of the overlay.
  const QRect overlay = readBack(rig.panelId());
  ASSERT_TRUE(xdotool({QStringLiteral("getactivewindow"), QStringLiteral("windowmove"), QStringLiteral("%1"),
                       QString::number(overlay.center().x() - 240), QString::number(overlay.center().y() - 40)}));
  // The move is the manager's to carry out.
  ASSERT_TRUE(windowManagerHasCaughtUp());
  const quintptr below = run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
  ASSERT_NE(below, 0u);

  struct Case {
    DictationPhase phase;
    bool passesThrough;
  };
  for (const Case& c : {Case{DictationPhase::listening(), true}, Case{DictationPhase::error("failed"), false},
                        Case{DictationPhase::transcribing(), true}}) {
    SCOPED_TRACE(int(c.phase.kind));
    ASSERT_TRUE(rig.showIn(c.phase));
    // The phase's input shape is set as the overlay's view follows the phase.
    const quintptr expected = frameOf(c.passesThrough ? below : rig.panelId());
    quintptr hit = 0;
    waitUntil([&] { return (hit = windowUnderPointer(overlay.center())) == expected; }, 30'000);
    EXPECT_EQ(hit, expected);
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.frontmost(), lineEdit.processId());
  }
}

TEST(OverlayWindowDesktop, ThePanelIsWhereThePlacementPutsIt) {
  REQUIRE_WINDOW_MANAGER();
  OverlayDesktopRig rig;
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The flat tab: 420 × 44, centred, 8 pt below the top of the available area.
  EXPECT_TRUE(waitUntil([&] {
    return readBack(rig.panelId()) == QRect(screen.center().x() + 1 - 210, available.top() + 8, 420, 44);
  }, 30'000)) << "at " << readBack(rig.panelId()).x() << ", " << readBack(rig.panelId()).y();

  OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, rig.defaults, rig.notifications);
  struct Case {
    RecordingHUDPosition position;
    int x;
    int y;
  };
  // The capsule 16 pt inside the available area, its panel 22 pt larger on every side.
  const int left = available.left() + 16 - 22;
  const int middle = available.left() + available.width() / 2 - 210 - 22;
  const int right = available.right() + 1 - 16 - 420 - 22;
  const int top = available.top() + 16 - 22;
  const int bottom = available.bottom() + 1 - 16 - 44 - 22;
  const Case cases[] = {
      {RecordingHUDPosition::topLeft, left, top},       {RecordingHUDPosition::topMiddle, middle, top},
      {RecordingHUDPosition::topRight, right, top},     {RecordingHUDPosition::bottomLeft, left, bottom},
      {RecordingHUDPosition::bottomMiddle, middle, bottom}, {RecordingHUDPosition::bottomRight, right, bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RecordingHUDPositions::toString(c.position).toStdString());
    OverlayPreferences::saveHUDPosition(c.position, rig.defaults, rig.notifications);
    rig.overlay->controller().positionOverlay();
    EXPECT_TRUE(waitUntil([&] { return readBack(rig.panelId()) == QRect(c.x, c.y, 464, 88); }, 30'000))
        << "at " << readBack(rig.panelId()).x() << ", " << readBack(rig.panelId()).y() << " "
        << readBack(rig.panelId()).width() << " × " << readBack(rig.panelId()).height();
  }
}

TEST(OverlayWindowDesktop, AReviewTakesTheKeyboardAndTheTargetGetsItBack) {
  REQUIRE_WINDOW_MANAGER();
  OverlayDesktopRig rig;
  LineEditWindow lineEdit;
  ASSERT_TRUE(lineEdit.started());
  ASSERT_TRUE(bringToFront(*rig.user, lineEdit.processId()));
  ASSERT_TRUE(rig.showIn(DictationPhase::listening()));
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(rig.frontmost(), lineEdit.processId());
  const qint64 own = QApplication::applicationPid();

  // Discarded: the overlay gives the keyboard back itself.
  ASSERT_TRUE(rig.showIn(DictationPhase::reviewing()));
  EXPECT_TRUE(waitUntil([&] { return rig.frontmost() == own; }, 30'000));
  EXPECT_TRUE(waitUntil([&] { return rig.overlay->panel().isActive(); }, 30'000));
  rig.state.setPhase(DictationPhase::idle());
  rig.overlay->controller().hide();
  EXPECT_TRUE(waitUntil([&] { return rig.frontmost() == lineEdit.processId(); }, 30'000));

  // Inserted: the insertion takes the keyboard from the overlay and focuses its target.
  ASSERT_TRUE(rig.showIn(DictationPhase::reviewing()));
  EXPECT_TRUE(waitUntil([&] { return rig.frontmost() == own; }, 30'000));
  rig.state.setPhase(DictationPhase::inserting());
  const bool held = rig.overlay->controller().releaseKeyboardFocus();
  EXPECT_TRUE(held);
  bool focused = false;
  rig.target.focusDictationTarget(lineEdit.processId(), held, [&](bool activated) { focused = activated; });
  EXPECT_TRUE(waitUntil([&] { return focused; }, 30'000));
  EXPECT_EQ(rig.frontmost(), lineEdit.processId());
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("back")}));
  EXPECT_TRUE(waitUntil([&] { return lineEdit.text() == QStringLiteral("back"); }, 30'000)) << lineEdit.text().toStdString();
}

// The overlay with the view state that draws each phase, as the application builds it.
struct DrawnOverlayRig : OverlayDesktopParts {
  DrawnOverlayRig() : view(state, defaults, clock, {OverlayKind::livePreviewPill, true, true}, inertOverlayActions()) {
    RecordingOverlay::Services services{state, defaults, clock};
    services.frontmostProcess = [this] { return target.windows().frontmostProcess(); };
    services.restoreTargetFocus = [this](std::optional<qint64> process) {
      target.focusDictationTarget(process, true, [](bool) {});
    };
    services.cameraHousings = noScreenCameraHousing;
    // These tests are about the overlay as a window of the X11 desktop.
    services.layerSurface = [] { return std::unique_ptr<platform::OverlayLayerSurface>(); };
    overlay = std::make_unique<RecordingOverlay>(std::move(services), OverlayKind::livePreviewPill, true, &view);
  }
  bool showIn(DictationPhase phase) {
    state.setPhase(phase);
    overlay->controller().show();
    return waitUntil([&] { return overlay->panel().isExposed(); }, 30'000);
  }

  LivePreviewOverlayView view;
  std::unique_ptr<RecordingOverlay> overlay;
};

// Return pressed in the review editor confirms the review through the review keys, once, and
// breaks no line in the draft that the confirmation reads; what the user types next still reaches
// the editor, at the caret.
TEST(OverlayWindowDesktop, ReturnInTheReviewEditorConfirmsWithoutBreakingTheLine) {
  REQUIRE_WINDOW_MANAGER();
  DrawnOverlayRig rig;
  LineEditWindow lineEdit;
  ASSERT_TRUE(lineEdit.started());
  ASSERT_TRUE(bringToFront(*rig.user, lineEdit.processId()));
  std::vector<QString> confirmed;
  ReviewAndCancelKeys::Actions actions;
  actions.confirmReview = [&] { confirmed.push_back(rig.state.reviewDraft()); };
  pellumar::testing::setInert(actions.cancelDictation, actions.discardReview, actions.showCancelHint);
  ReviewAndCancelKeys keys(platform::makeEventTapService(), platform::makeGlobalHotKeys(), std::move(actions));

  const QString draft = QStringLiteral("Ship it today");
  rig.state.setReviewDraft(draft);
  ASSERT_TRUE(rig.showIn(DictationPhase::reviewing()));
  ASSERT_TRUE(waitUntil([&] { return rig.overlay->panel().isActive(); }, 30'000));
  // The application's own window has the keyboard, as the assembly tells the keys.
  keys.setOwnWindowFocused(true);
  keys.phaseChanged(DictationPhase::reviewing());
  ASSERT_TRUE(keys.isWatching());
  QQuickItem* editor = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        editor = namedItem(rig.overlay->panel().contentItem(), QStringLiteral("reviewEditor"));
        return editor && editor->hasActiveFocus();
      },
      30'000));
  editor->setProperty("cursorPosition", 4);

  ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
  ASSERT_TRUE(waitUntil([&] { return !confirmed.empty(); }, 30'000));
  ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("s")}));
  // The letter arrives after the Return the X server delivered before it.
  ASSERT_TRUE(waitUntil([&] { return rig.state.reviewDraft().contains(QStringLiteral("s it")); }, 30'000))
      << rig.state.reviewDraft().toStdString();
  EXPECT_EQ(rig.state.reviewDraft().toStdString(), "Ships it today");
  ASSERT_EQ(confirmed.size(), 1u);
  EXPECT_EQ(confirmed.front().toStdString(), draft.toStdString());
}

}  // namespace
}  // namespace pellumar::app::testing
