// The settings window as a user reaches it: the application binary on a private desktop session
// with a tray host, its tray menu opened with the mouse and "Open Pellumar…" chosen from it.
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

TEST(EndToEndSettingsWindow, OpenPellumarInTheTrayMenuShowsTheWindowAndClosingItKeepsTheTray) {
  if (const auto reason = DesktopSession::unavailableReason()) {
    if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << qPrintable(*reason);
    GTEST_SKIP() << qPrintable(*reason);
  }
  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(app.log());
  EXPECT_TRUE(visiblePellumarWindows().isEmpty()) << "a window before anything asked for one";

  // The icon sits at the start of the tray host's strip; a click opens its menu, whose first
  // item that can be chosen is "Open Pellumar…".
  const auto tray = DesktopSession::run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")});
  ASSERT_TRUE(tray.ok) << qPrintable(tray.output);
  const QString trayWindow = tray.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
  const auto geometry = DesktopSession::run(QStringLiteral("xdotool"),
                                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), trayWindow});
  ASSERT_TRUE(geometry.ok) << qPrintable(geometry.output);
  const auto value = [&](const char* name) {
    const auto match = QRegularExpression(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption)
                           .match(geometry.output);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
  };
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QString::number(value("X") + 11),
                                   QString::number(value("Y") + 12), QStringLiteral("click"), QStringLiteral("1")})
                  .ok);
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

}  // namespace
}  // namespace pellumar::endtoend
