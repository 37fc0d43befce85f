#pragma once

// The desktop's clipboard as another application pastes it, for the window tests on the X server.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTest>
#include <optional>

namespace pellumar::app::testing {

// What xclip reads from the clipboard while this process keeps serving it; none when xclip fails.
inline std::optional<QString> clipboardAsXclipReadsIt() {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  if (!xclip.waitForStarted(5'000)) return std::nullopt;
  // The event loop must run meanwhile: this process owns the selection xclip asks for.
  QElapsedTimer waited;
  waited.start();
  while (xclip.state() != QProcess::NotRunning && waited.elapsed() < 10'000) QTest::qWait(20);
  if (xclip.state() != QProcess::NotRunning || xclip.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(xclip.readAllStandardOutput());
}

}  // namespace pellumar::app::testing
