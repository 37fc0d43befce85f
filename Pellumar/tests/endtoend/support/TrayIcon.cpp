#include "support/TrayIcon.h"

#include <QElapsedTimer>
#include <QThread>

#include "support/DesktopSession.h"
#include "support/FirstRunWalk.h"
#include "support/SessionChecks.h"

namespace pellumar::endtoend {

namespace {

// Qt's double-click interval, which the application's tray icon reads its clicks by: Qt's own
// default (its platform theme's mouse double-click interval), for the session runs no XSettings
// manager that could set another. Two presses less than this apart make a double click.
constexpr int qtDoubleClickIntervalMs = 400;
// The X server stamps each press to the millisecond; a little more keeps two presses that far
// apart on the far side of the interval.
constexpr int doubleClickIntervalMarginMs = 50;

}  // namespace

bool clickTrayIcon(const QString& button) {
  static QElapsedTimer sinceLastClick;
  if (sinceLastClick.isValid()) {
    const qint64 rest = qtDoubleClickIntervalMs + doubleClickIntervalMarginMs - sinceLastClick.elapsed();
    // The remainder of that interval is the behaviour itself (a pause between two clicks), with
    // nothing to observe in its place.
    if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
  }
  // The tray host's strip on the screen; raised first, as a desktop's panel stays above the
  // windows, for a window placed at the top left since (there is no window manager) covers it.
  const auto tray = DesktopSession::searchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("trayer")});
  if (!tray || tray->isEmpty()) return false;
  const QString strip = tray->front();
  if (!DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), strip}).ok) return false;
  const auto where = windowPosition(strip);
  const bool clicked = DesktopSession::run(QStringLiteral("xdotool"),
                                           {QStringLiteral("mousemove"), QString::number(where.x + 11),
                                            QString::number(where.y + 12), QStringLiteral("click"), button})
                           .ok;
  // Counted from after the press went out, so that the next press is at least that much later.
  sinceLastClick.start();
  return clicked;
}

QStringList visibleApplicationWindows() {
  return DesktopSession::searchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("^Pellumar$")})
      .value_or(QStringList());
}

std::optional<QStringList> openTrayMenu() {
  const QStringList before = visibleApplicationWindows();
  if (!clickTrayIcon(QStringLiteral("3"))) return std::nullopt;
  QStringList menu;
  const bool shown = pollUntil(
      [&] {
        menu.clear();
        for (const QString& window : visibleApplicationWindows()) {
          if (!before.contains(window)) menu << window;
        }
        return !menu.isEmpty();
      },
      trayWaitMs);
  if (!shown) return std::nullopt;
  return menu;
}

bool closeTrayMenu(const QStringList& menu) {
  if (!DesktopSession::pressKeys(QStringLiteral("Escape")).ok) return false;
  return pollUntil(
      [&] {
        const QStringList visible = visibleApplicationWindows();
        for (const QString& window : menu) {
          if (visible.contains(window)) return false;
        }
        return true;
      },
      trayWaitMs);
}

}  // namespace pellumar::endtoend
