#pragma once

// What the end-to-end tests look up in the private desktop session and the application's log.
#include <QRegularExpression>
#include <QStringList>

#include "DesktopSession.h"

namespace pellumar::endtoend {

// The line the application logs once its tray icon is shown, with the icon's size.
inline const QRegularExpression trayShown(QStringLiteral("Tray icon shown \\((\\d+)x(\\d+)\\)"));

// The line the application logs once every step of its launch has run: its shortcuts are taken
// and its first window, if any, is shown by then.
inline const QRegularExpression launchComplete(QStringLiteral("Launch complete$"), QRegularExpression::MultilineOption);

// The windows titled exactly "Pellumar" that are mapped, by xdotool.
inline QStringList visiblePellumarWindows() {
  return DesktopSession::searchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Pellumar$")})
      .value_or(QStringList());
}

// Where a window's top left corner is on the screen, by xdotool; 0,0 when it tells none.
struct WindowPosition {
  int x = 0;
  int y = 0;
};
inline WindowPosition windowPosition(const QString& window) {
  const auto shell = DesktopSession::run(QStringLiteral("xdotool"),
                                         {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  const auto value = [&](const char* name) {
    const auto match = QRegularExpression(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption)
                           .match(shell.output);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
  };
  return {value("X"), value("Y")};
}

// Whether something records from the session's microphone: a dictation is running.
inline bool recording() {
  const auto outputs = DesktopSession::run(QStringLiteral("pactl"),
                                           {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
  return outputs.ok && !outputs.output.trimmed().isEmpty();
}

}  // namespace pellumar::endtoend
