#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace pellumar::app::testing {

// What a program of the desktop (xwininfo, xprop, xdotool) prints.
inline QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace pellumar::app::testing
