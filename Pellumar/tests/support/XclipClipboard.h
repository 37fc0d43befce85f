#pragma once

// The desktop's clipboard as another application pastes it, for the window tests on the X server.
#include <QProcess>
#include <QString>
#include <optional>

#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {

// What xclip reads from the clipboard while this process keeps serving it; none when xclip fails.
inline std::optional<QString> clipboardAsXclipReadsIt() {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  if (!xclip.waitForStarted(5'000)) return std::nullopt;
  // The event loop must run meanwhile: this process owns the selection xclip asks for.
  if (!pellumar::testing::waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10'000) ||
      xclip.exitCode() != 0) {
    return std::nullopt;
  }
  return QString::fromUtf8(xclip.readAllStandardOutput());
}

}  // namespace pellumar::app::testing
