#pragma once

#include <gtest/gtest.h>

#include "pellumar/testing/WaitFor.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

namespace pellumar::testing {

// Tests of the X11 backends run under xvfb-run; PELLUMAR_REQUIRE_DISPLAY=1 makes a missing
// display a failure instead of a skip.
#define PELLUMAR_REQUIRE_X11()                                                                          \
  do {                                                                                                  \
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {                                                       \
      if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << "no DISPLAY, but one is required"; \
      GTEST_SKIP() << "needs an X display (the test command runs under xvfb-run)";                      \
    }                                                                                                   \
  } while (false)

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
