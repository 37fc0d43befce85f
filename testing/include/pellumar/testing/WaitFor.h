#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QThread>
#include <QTimer>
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

// Runs what this thread's event loop already holds: every call posted to it and every zero-delay
// timer started on it before this call (both kinds run in the order they were queued). A test that
// shows that a reaction queued this way did not come waits for this instead of a fixed time.
inline bool runWorkQueuedBefore(int timeoutMs = 30'000) {
  bool posted = false;
  bool timed = false;
  QObject context;
  QMetaObject::invokeMethod(&context, [&posted] { posted = true; }, Qt::QueuedConnection);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &context, [&timed] { timed = true; });
  timer.start(0);
  return waitUntil([&] { return posted && timed; }, timeoutMs);
}

// Keeps the event loop running for `ms`, for tests that show that something does not happen
// where the behaviour itself is a duration (a dwell, a hold); anywhere else, wait for a barrier.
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
