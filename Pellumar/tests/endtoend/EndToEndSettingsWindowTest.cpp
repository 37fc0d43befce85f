// The tray as a user reaches it: the application binary on a private desktop session with a tray
// host; a right click opens the tray menu, where "Open Pellumar…" shows the settings window, and a
// left click opens the panel under the icon.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "support/ApplicationRecords.h"
#include "support/DesktopSession.h"
#include "support/KeyGrabs.h"
#include "support/RunningApplication.h"
#include "support/SessionChecks.h"
#include "support/TrayIcon.h"

namespace pellumar::endtoend {
namespace {

constexpr int panelWaitMs = trayWaitMs;

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(100);
  }
  return true;
}

// The geometry xdotool reports for `window`: WIDTH and HEIGHT, X and Y; -1 when it says none.
int windowValue(const QString& window, const char* name) {
  const auto shell = DesktopSession::run(QStringLiteral("xdotool"),
                                         {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  const auto match = QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                        QRegularExpression::MultilineOption)
                         .match(shell.output);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Opens the settings window the way a user does: a right click on the tray icon opens its menu,
// whose first item that can be chosen is "Open Pellumar…". The keys go once the menu is on the
// screen: sent before, they would go to the window that had the focus. Answers the window's id,
// or nothing.
std::optional<QString> openSettingsFromTray() {
  const auto menu = openTrayMenu();
  if (!menu) return std::nullopt;
  if (!DesktopSession::pressKeys(QStringLiteral("Down")).ok) return std::nullopt;
  if (!DesktopSession::pressKeys(QStringLiteral("Return")).ok) return std::nullopt;
  // Right after the Return the menu itself, also titled Pellumar, can still be on the screen,
  // going: the window answered is one shown once the menu's own are gone, and the list asked for
  // is the one used, for an empty answer has no first window.
  QStringList found;
  const auto shown = [&] {
    const QStringList visible = visiblePellumarWindows();
    for (const QString& window : *menu) {
      if (visible.contains(window)) return false;
    }
    found = visible;
    return !found.isEmpty();
  };
  if (waitFor(shown, panelWaitMs)) return found.first();
  return std::nullopt;
}

// Clicks at a point of the screen with the left button.
bool clickScreenAt(int x, int y) {
  return DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x),
                                                         QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
      .ok;
}

// Whether `window` holds the keyboard focus. A window is mapped before it has the focus: the
// application asks for the focus once it hears of the mapping, which on a busy machine comes a good
// while later, and keys sent before then go to the window that had the focus.
bool hasKeyboardFocus(const QString& window) {
  const auto focused = DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
  return focused.ok && focused.output.trimmed() == window;
}

// The window's picture, as a digest; empty when it cannot be read.
QString pictureOf(const QString& window) {
  return DesktopSession::run(QStringLiteral("sh"),
                             {QStringLiteral("-c"), QStringLiteral("xwd -id %1 -silent | md5sum").arg(window)})
      .output;
}

// Waits until `window` has stopped changing: its picture the same three times in a row, 150 ms
// apart. A fade or a page's entrance is over then, and a click lands where the test aims it.
bool waitUntilStill(const QString& window) {
  QString previous;
  int same = 0;
  return waitFor([&] {
    const QString now = pictureOf(window);
    same = (!now.isEmpty() && now == previous) ? same + 1 : 0;
    previous = now;
    if (same >= 2) return true;
    QThread::msleep(150);
    return false;
  }, panelWaitMs);
}

// Clicks at a point of a window, in the window's own coordinates, and answers once the click has
// been drawn and the window is still again. The pointer is moved there first and what its hover
// draws is let settle, so that the change waited for is the click's own: on a busy machine the
// application may take seconds to handle a click, and keys sent before then would go to the page
// as it was.
bool clickAndSettle(const QString& window, int x, int y) {
  const auto where = windowPosition(window);
  const QString point[] = {QString::number(where.x + x), QString::number(where.y + y)};
  if (!DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), point[0], point[1]}).ok) return false;
  if (!waitUntilStill(window)) return false;
  const QString hovered = pictureOf(window);
  if (!DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}).ok) return false;
  return waitFor([&] {
    const QString now = pictureOf(window);
    if (!now.isEmpty() && now != hovered) return true;
    QThread::msleep(100);
    return false;
  }, panelWaitMs) && waitUntilStill(window);
}

TEST(EndToEndSettingsWindow, OpenPellumarInTheTrayMenuShowsTheWindowAndClosingItKeepsTheTray) {
  REQUIRE_DESKTOP_SESSION();
  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());
  EXPECT_TRUE(visiblePellumarWindows().isEmpty()) << "a window before anything asked for one";

  const auto opened = openSettingsFromTray();
  ASSERT_TRUE(opened.has_value()) << "no window titled Pellumar\n" << qPrintable(app.log());
  const QString window = *opened;

  // Closed (unmapped as a window manager's close does), the window goes; the application stays.
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), window}).ok);
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, 5'000));
  // The tray still answers: its menu opens once the application has handled the close, which
  // would have ended an application that quits with its last window.
  const auto menu = openTrayMenu();
  ASSERT_TRUE(menu.has_value()) << "the tray menu did not open after the window closed\n" << qPrintable(app.log());
  EXPECT_TRUE(closeTrayMenu(*menu)) << "Escape did not close the tray menu";
  EXPECT_TRUE(app.isRunning()) << qPrintable(app.log());
  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
}

// How many times the application has started listening (its phase log), so that a stop is pressed
// only once the start has finished.
int listeningCount(RunningApplication& app) {
  return static_cast<int>(app.log().count(QStringLiteral("-> Listening")));
}

// The Keyboard page's Hands-free tile: Change, then Ctrl+Alt+D makes it the dictation shortcut at
// once; the old Ctrl+Alt+Space no longer dictates, and the new one still does after a restart.
TEST(EndToEndSettingsWindow, ACapturedShortcutDictatesAtOnceAndAfterARestart) {
  REQUIRE_DESKTOP_SESSION();
  // A user who has finished the first run: the window shows its pages, not the first-run flow.
  ApplicationRecords::setBool(OnboardingPreferences::completionKey, true);
  {
    RunningApplication app;
    ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());
    const auto window = openSettingsFromTray();
    ASSERT_TRUE(window.has_value()) << qPrintable(app.log());
    ASSERT_TRUE(waitUntilStill(*window)) << "the window never stopped changing";  // the first show's fade
    // The page slides in; a click during its entrance could land on a neighbouring tile.
    ASSERT_TRUE(clickAndSettle(*window, 110, 189)) << "the Keyboard page never settled";  // the sidebar's Keyboard row
    // The Hands-free tile's Change, below the activation key card, in tiles sized for the grid's
    // width at the window's first size.
    const auto before = ApplicationRecords::storedValue(HotKeyPreferenceKeys::dictation);
    ASSERT_TRUE(clickAndSettle(*window, 355, 440)) << "the tile never settled into capturing";
    ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+d")).ok);
    EXPECT_TRUE(waitFor([&] { return ApplicationRecords::storedValue(HotKeyPreferenceKeys::dictation) != before; }, panelWaitMs))
        << "the captured combination was never stored\n" << qPrintable(app.log());
    EXPECT_FALSE(recording()) << "the captured combination itself started a dictation";

    ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+d")).ok);
    EXPECT_TRUE(waitFor(recording, 10'000)) << "Ctrl+Alt+D started no dictation\n" << qPrintable(app.log());
    // A press while the start is still under way is refused by design; stop once it listens.
    ASSERT_TRUE(waitFor([&] { return listeningCount(app) == 1; }, 15'000)) << qPrintable(app.log());
    ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+d")).ok);
    EXPECT_TRUE(waitFor([] { return !recording(); }, 15'000)) << qPrintable(app.log());
    // A press while that dictation is still finishing would be refused whatever the shortcut: the
    // old one is pressed once it has ended (its marker goes then).
    ASSERT_TRUE(waitFor([] { return !ApplicationRecords::isDictationMarked(); }, 30'000))
        << "the dictation never ended\n" << qPrintable(app.log());
    // Let go, the old combination reaches the application no more: the X server delivers a press
    // of it to the focused window, not to the application's hot keys.
    QString probeFailure;
    const auto oldLetGo = [&] {
      const auto grabbed = isKeyCombinationGrabbed(QStringLiteral("ctrl+alt+space"));
      if (!grabbed) probeFailure = grabbed.error();
      return grabbed && !*grabbed;
    };
    EXPECT_TRUE(waitFor(oldLetGo, panelWaitMs)) << "the old Ctrl+Alt+Space is still taken " << qPrintable(probeFailure);
    ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);
    EXPECT_FALSE(recording()) << "the old Ctrl+Alt+Space still dictates";
    EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
  }
  RunningApplication again;
  ASSERT_TRUE(again.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(again.log());
  // The shortcuts are taken during the launch, each before the next step.
  ASSERT_TRUE(again.waitForLine(launchComplete, 30'000).hasMatch()) << qPrintable(again.log());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+d")).ok);
  EXPECT_TRUE(waitFor(recording, 10'000)) << "after a restart Ctrl+Alt+D started no dictation\n" << qPrintable(again.log());
  ASSERT_TRUE(waitFor([&] { return listeningCount(again) == 1; }, 15'000)) << qPrintable(again.log());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+d")).ok);
  EXPECT_TRUE(waitFor([] { return !recording(); }, 15'000)) << qPrintable(again.log());
  EXPECT_TRUE(again.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(again.log());
}

TEST(EndToEndTrayPanelTest, ALeftClickOnTheTrayIconOpensThePanelAndEscapeClosesIt) {
  REQUIRE_DESKTOP_SESSION();
  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());

  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  QStringList found;
  ASSERT_TRUE(waitFor([&] { return !(found = visiblePellumarWindows()).isEmpty(); }, panelWaitMs))
      << "no panel after a left click\n" << qPrintable(app.log());
  const QString panel = found.first();
  EXPECT_EQ(windowValue(panel, "WIDTH"), 352);
  EXPECT_EQ(windowValue(panel, "HEIGHT"), 474);
  EXPECT_GE(windowValue(panel, "X"), 0) << "inside the screen";
  if (const QString shots = qEnvironmentVariable("PELLUMAR_TRAY_PANEL_SHOT"); !shots.isEmpty()) {
    // Taken once the panel draws: its Now tab's microphone breathes, so the panel never stands
    // still, and a picture other than the first one read is a frame drawn since it mapped.
    const QString first = pictureOf(panel);
    EXPECT_TRUE(waitFor([&] {
      const QString now = pictureOf(panel);
      return !now.isEmpty() && now != first;
    }, panelWaitMs)) << "the panel drew no frame";
    DesktopSession::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("xwd -id %1 -silent > '%2'").arg(panel, shots)});
  }

  ASSERT_TRUE(waitFor([&] { return hasKeyboardFocus(panel); }, panelWaitMs)) << "the panel never took the keyboard focus";
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("Escape")).ok);
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, panelWaitMs)) << "Escape closes the panel";

  // A second left click opens it again, and a third closes it.
  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  EXPECT_TRUE(waitFor([] { return !visiblePellumarWindows().isEmpty(); }, panelWaitMs)) << qPrintable(app.log());
  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, panelWaitMs)) << "a click on the icon closes it";

  // Without a window manager a click on the bare desktop moves no keyboard focus; it closes the
  // panel all the same.
  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  QStringList reopened;
  ASSERT_TRUE(waitFor([&] { return !(reopened = visiblePellumarWindows()).isEmpty(); }, panelWaitMs)) << qPrintable(app.log());
  // Shown and holding the focus: the panel is up, with its watch for presses elsewhere on.
  ASSERT_TRUE(waitFor([&] { return hasKeyboardFocus(reopened.first()); }, panelWaitMs)) << "the panel never took the keyboard focus";
  ASSERT_TRUE(clickScreenAt(100, 700));
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, panelWaitMs))
      << "a click on the desktop closes the panel\n" << qPrintable(app.log());
  EXPECT_TRUE(app.isRunning()) << qPrintable(app.log());
  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
}

// Under a window manager: a click on a window that takes no keyboard focus (xclock asks for none)
// closes the open panel; a click on the tray icon while the panel is open closes it once, and the
// next one opens it.
TEST(EndToEndTrayPanelTest, AClickOnAWindowThatTakesNoFocusClosesThePanelAndTheTrayIconStillToggles) {
  REQUIRE_DESKTOP_SESSION();
  // At the bottom right, clear of the panel under the tray at the top.
  QProcess clock;
  clock.start(QStringLiteral("xclock"), {QStringLiteral("-geometry"), QStringLiteral("150x150-40-40")});
  ASSERT_TRUE(clock.waitForStarted(5'000)) << "xclock (x11-apps) is needed";
  const auto clockShown = [] {
    const auto shown = DesktopSession::searchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("xclock")});
    return shown && !shown->isEmpty();
  };
  ASSERT_TRUE(waitFor(clockShown, panelWaitMs));
  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());
  const auto open = [] { return !visiblePellumarWindows().isEmpty(); };
  const auto closed = [] { return visiblePellumarWindows().isEmpty(); };

  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  ASSERT_TRUE(waitFor(open, panelWaitMs)) << "no panel after a left click\n" << qPrintable(app.log());
  const QString panel = visiblePellumarWindows().value(0);
  ASSERT_TRUE(waitFor([&] { return hasKeyboardFocus(panel); }, panelWaitMs)) << "the panel never took the keyboard focus";
  ASSERT_TRUE(clickScreenAt(1280 - 40 - 75, 800 - 40 - 75));
  EXPECT_TRUE(waitFor(closed, panelWaitMs)) << "a click on the clock closes the panel\n" << qPrintable(app.log());

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
    EXPECT_TRUE(waitFor(open, panelWaitMs)) << "round " << round << ": the icon opens the panel\n" << qPrintable(app.log());
    ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
    EXPECT_TRUE(waitFor(closed, panelWaitMs)) << "round " << round << ": the icon closes the panel\n" << qPrintable(app.log());
    // The menu shows once the application has handled all of that click: a panel opened again by
    // it is up by then. The menu's own windows are also titled Pellumar.
    const auto menu = openTrayMenu();
    ASSERT_TRUE(menu.has_value()) << "round " << round << ": no tray menu\n" << qPrintable(app.log());
    QStringList panels = visiblePellumarWindows();
    for (const QString& window : *menu) panels.removeAll(window);
    EXPECT_TRUE(panels.isEmpty()) << "round " << round << ": closed once, not opened again\n" << qPrintable(app.log());
    ASSERT_TRUE(closeTrayMenu(*menu)) << "round " << round << ": Escape did not close the tray menu";
  }
  EXPECT_TRUE(app.isRunning()) << qPrintable(app.log());
  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
  clock.kill();
  clock.waitForFinished(2'000);
}

}  // namespace
}  // namespace pellumar::endtoend
