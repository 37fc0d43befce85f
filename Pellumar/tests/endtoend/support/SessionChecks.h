#pragma once

// What the end-to-end tests look up in the private desktop session and the application's log.
#include <QRegularExpression>
#include <QStringList>

#include "DesktopSession.h"

namespace pellumar::endtoend {

// The line the application logs once its tray icon is shown, with the icon's size.
inline const QRegularExpression trayShown(QStringLiteral("Tray icon shown \\((\\d+)x(\\d+)\\)"));

// The windows titled exactly "Pellumar" that are mapped, by xdotool.
inline QStringList visiblePellumarWindows() {
  const auto found = DesktopSession::run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Pellumar$")});
  return found.ok ? found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Whether something records from the session's microphone: a dictation is running.
inline bool recording() {
  const auto outputs = DesktopSession::run(QStringLiteral("pactl"),
                                           {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
  return outputs.ok && !outputs.output.trimmed().isEmpty();
}

}  // namespace pellumar::endtoend
