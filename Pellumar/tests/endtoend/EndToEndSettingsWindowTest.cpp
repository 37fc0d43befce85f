// The tray as a user reaches it: the application binary on a private desktop session with a
// tray host; a right click opens the tray menu, where "Open Pellumar…" shows the settings window,
// and a left click opens the panel under the icon.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include "support/DesktopSession.h"
#include "support/RunningApplication.h"

namespace pellumar::endtoend {
namespace {

const QRegularExpression trayShown(QStringLiteral("Tray icon shown \\((\\d+)x(\\d+)\\)"));

// The windows titled exactly "Pellumar" that are mapped, by xdotool.
QStringList visiblePellumarWindows() {
  const auto found = DesktopSession::run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Pellumar$")});
  return found.ok ? found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(100);
  }
  return true;
}

// Clicks the tray icon, which sits at the start of the tray host's strip, with `button`.
bool clickTrayIcon(const QString& button) {
  const auto tray = DesktopSession::run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")});
  if (!tray.ok) return false;
  const QString trayWindow = tray.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
  const auto geometry = DesktopSession::run(QStringLiteral("xdotool"),
                                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), trayWindow});
  if (!geometry.ok) return false;
  const auto value = [&](const char* name) {
    const auto match = QRegularExpression(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption)
                           .match(geometry.output);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
  };
  return DesktopSession::run(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(value("X") + 11),
                              QString::number(value("Y") + 12), QStringLiteral("click"), button})
      .ok;
}

// The geometry xdotool reports for `window`: WIDTH and HEIGHT, X and Y.
int windowValue(const QString& window, const char* name) {
  const auto geometry = DesktopSession::run(QStringLiteral("xdotool"),
                                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  const auto match = QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                        QRegularExpression::MultilineOption)
                         .match(geometry.output);
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST(EndToEndSettingsWindow, OpenPellumarInTheTrayMenuShowsTheWindowAndClosingItKeepsTheTray) {
  if (const auto reason = DesktopSession::unavailableReason()) {
    if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << qPrintable(*reason);
    GTEST_SKIP() << qPrintable(*reason);
  }
  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());
  EXPECT_TRUE(visiblePellumarWindows().isEmpty()) << "a window before anything asked for one";

  // The icon sits at the start of the tray host's strip; a right click opens its menu, whose
  // first item that can be chosen is "Open Pellumar…".
  ASSERT_TRUE(clickTrayIcon(QStringLiteral("3")));
  QThread::msleep(800);
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("Down")).ok);
  QThread::msleep(200);
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("Return")).ok);

  ASSERT_TRUE(waitFor([] { return !visiblePellumarWindows().isEmpty(); }, 15'000))
      << "no window titled Pellumar\n" << qPrintable(app.log());
  const QString window = visiblePellumarWindows().first();

  // Closed (unmapped as a window manager's close does), the window goes; the application stays.
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), window}).ok);
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, 5'000));
  QThread::msleep(500);
  EXPECT_TRUE(app.isRunning()) << qPrintable(app.log());
  EXPECT_TRUE(app.quit(5'000)) << qPrintable(app.log());
}

TEST(EndToEndTrayPanelTest, ALeftClickOnTheTrayIconOpensThePanelAndEscapeClosesIt) {
  if (const auto reason = DesktopSession::unavailableReason()) {
    if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << qPrintable(*reason);
    GTEST_SKIP() << qPrintable(*reason);
  }
  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());

  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  ASSERT_TRUE(waitFor([] { return !visiblePellumarWindows().isEmpty(); }, 15'000))
      << "no panel after a left click\n" << qPrintable(app.log());
  const QString panel = visiblePellumarWindows().first();
  EXPECT_EQ(windowValue(panel, "WIDTH"), 352);
  EXPECT_EQ(windowValue(panel, "HEIGHT"), 474);
  EXPECT_GE(windowValue(panel, "X"), 0) << "inside the screen";
  if (const QString shots = qEnvironmentVariable("PELLUMAR_TRAY_PANEL_SHOT"); !shots.isEmpty()) {
    QThread::msleep(1000);  // drawn once the panel's first frame is up
    DesktopSession::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("xwd -id %1 -silent > '%2'").arg(panel, shots)});
  }

  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("Escape")).ok);
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, 5'000)) << "Escape closes the panel";

  // A second left click opens it again, and a third closes it.
  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  EXPECT_TRUE(waitFor([] { return !visiblePellumarWindows().isEmpty(); }, 5'000));
  ASSERT_TRUE(clickTrayIcon(QStringLiteral("1")));
  EXPECT_TRUE(waitFor([] { return visiblePellumarWindows().isEmpty(); }, 5'000)) << "a click on the icon closes it";
  EXPECT_TRUE(app.isRunning()) << qPrintable(app.log());
  EXPECT_TRUE(app.quit(5'000)) << qPrintable(app.log());
}

}  // namespace
}  // namespace pellumar::endtoend
