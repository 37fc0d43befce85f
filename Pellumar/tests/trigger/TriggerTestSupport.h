#pragma once

#include <gtest/gtest.h>

#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace pellumar::testing {

// Runs xdotool to the end, keeping the event loop going meanwhile.
inline bool xdotool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  if (!process.waitForStarted(5000)) return false;
  waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A connection of the test's own, as another program would have; the server may refuse one for
// a moment when busy.
template <typename OpenDisplay>
auto openWithRetries(OpenDisplay open) {
  auto display = open();
  for (int attempt = 0; attempt < 10 && !display; ++attempt) {
    QThread::msleep(20);
    display = open();
  }
  return display;
}

}  // namespace pellumar::testing
