#pragma once

#include <gtest/gtest.h>

#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/platform/input/EventTapThread.h"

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

// Hands on to the main thread whatever the event taps have decided so far: the tap thread finishes
// what it is doing, and every delivery it posted is run. A check that nothing was delivered for
// events the taps have already seen can then be made at once, without waiting a while.
inline void deliverWhatTheTapsHaveSeen() {
  platform::EventTapThread::shared().performAndWait([] {});
  QCoreApplication::sendPostedEvents();
}

// A connection of the test's own, as another program would have; the server may refuse one for
// a moment when busy, so it is asked again until it takes one (or a deadline no loaded machine
// misses has passed: then none).
template <typename OpenDisplay>
auto openWithRetries(OpenDisplay open) {
  auto display = open();
  if (!display) {
    waitUntil(
        [&] {
          display = open();
          return static_cast<bool>(display);
        },
        30'000);
  }
  return display;
}

}  // namespace pellumar::testing
