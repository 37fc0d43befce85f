#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <optional>

#include "pellumar/testing/WaitFor.h"

namespace pellumar::testing {

// What became of the main thread while a call to a sound backend ran on it.
struct MainThreadTurning {
  // A 5 ms timer on the main thread ticked on after the call had returned, within a few seconds.
  bool turned = false;
  // How long the call itself held the main thread, for the failure message.
  qint64 heldMilliseconds = -1;
};

// Runs `call` from the main thread's event loop, as the window's work runs, with a 5 ms timer
// ticking beside it: a call that waits on the sound server keeps the timer from firing until it
// returns, and one that hands its work away returns at once and lets the timer go on.
inline MainThreadTurning callOnTheTurningMainThread(const std::function<void()>& call) {
  MainThreadTurning outcome;
  int ticks = 0;
  std::optional<int> ticksAtReturn;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start();
  QTimer::singleShot(0, [&] {
    QElapsedTimer held;
    held.start();
    call();
    outcome.heldMilliseconds = held.elapsed();
    ticksAtReturn = ticks;
  });
  outcome.turned = waitUntil([&] { return ticksAtReturn && ticks >= *ticksAtReturn + 3; }, 5000);
  return outcome;
}

}  // namespace pellumar::testing
