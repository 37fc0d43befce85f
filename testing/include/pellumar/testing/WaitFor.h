#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QThread>
#include <functional>

namespace pellumar::testing {

// Runs the calling thread's event loop (queued calls and posted events included) until the
// condition holds or `timeoutMs` have passed; answers whether it held. Work that other threads
// hand back to this one lands meanwhile, so a test can wait for it without a fixed sleep.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
    QThread::msleep(2);
  }
  return true;
}

// Keeps the event loop running for `ms`, for tests that show that something does not happen.
inline void spinFor(int ms) {
  waitUntil([] { return false; }, ms);
}

// Waits, running this thread's event loop, until a future has finished: one that finishes on
// another thread and may report back through this thread's event loop.
template <typename T>
void waitForFinished(const QFuture<T>& future) {
  while (!future.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
}

// The result of such a future.
template <typename T>
T waitForResult(QFuture<T> future) {
  waitForFinished(future);
  return future.result();
}

}  // namespace pellumar::testing
