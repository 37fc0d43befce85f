/*
 * Brings an earlier target process back to the front and reports through a future whether it got
 * there. Requests that need no wait, or cannot have one, are answered at once. Otherwise
 * activation is requested once, and a shared wait is polled until the target is in front, the
 * deadline passes or a stop is requested. A match then goes through an optional settle delay. The
 * timer callbacks own the wait between checks.
 */
#include "pellumar/runtime/insertion/TargetFocus.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <cmath>
#include <memory>

#include "pellumar/platform/time/BootTimeClock.h"

namespace pellumar::TargetFocus {

namespace {

struct Wait {
  QPromise<bool> promise;
  qint64 target = 0;
  std::int64_t deadline = 0;
  int settle = 0;
  std::function<std::optional<qint64>()> frontmost;
  std::stop_token cancellation;
  Clock clock;

  void finish(bool result) {
    promise.addResult(result);
    promise.finish();
  }
};

void poll(const std::shared_ptr<Wait>& wait);

void settle(const std::shared_ptr<Wait>& wait) {
  // Without a delay the match just seen is the answer. With one, a target that has lost the front
  // by then gives false; polling does not resume.
  if (wait->settle <= 0) return wait->finish(true);
  wait->clock.after(wait->settle, [wait] {
    if (wait->cancellation.stop_requested()) return wait->finish(false);
    wait->finish(wait->frontmost() == wait->target);
  });
}

void poll(const std::shared_ptr<Wait>& wait) {
  if (wait->cancellation.stop_requested()) return wait->finish(false);
  // Tested before the deadline, so a target found in front on the last poll still counts.
  if (wait->frontmost() == wait->target) return settle(wait);
  if (wait->clock.nowNanoseconds() >= wait->deadline) return wait->finish(false);
  wait->clock.after(pollMilliseconds, [wait] { poll(wait); });
}

}  // namespace

Clock Clock::system(QObject* context) {
  auto boot = std::make_shared<platform::BootTimeClock>();
  QPointer<QObject> guarded(context);
  return Clock{[boot] { return static_cast<std::int64_t>(boot->nowNanoseconds()); },
               [guarded](int milliseconds, std::function<void()> work) {
                 // Once the context is gone no callback runs; the wait is released with its
                 // promise unfinished, which cancels the future without a result.
                 if (guarded) QTimer::singleShot(milliseconds, guarded.data(), std::move(work));
               }};
}

QFuture<bool> restore(std::optional<qint64> originalTarget, double timeoutSeconds, bool forceActivation,
                      int settleDelayMilliseconds, std::function<std::optional<qint64>()> frontmostProcessIdentifier,
                      std::function<void(qint64)> requestActivation, std::stop_token cancellation, QObject* context) {
  return restore(originalTarget, timeoutSeconds, forceActivation, settleDelayMilliseconds,
                 std::move(frontmostProcessIdentifier), std::move(requestActivation), std::move(cancellation),
                 Clock::system(context));
}

QFuture<bool> restore(std::optional<qint64> originalTarget, double timeoutSeconds, bool forceActivation,
                      int settleDelayMilliseconds, std::function<std::optional<qint64>()> frontmostProcessIdentifier,
                      std::function<void(qint64)> requestActivation, std::stop_token cancellation, Clock clock) {
  if (!originalTarget || *originalTarget <= 0 || cancellation.stop_requested()) return QtFuture::makeReadyFuture(false);
  // Comes before the timeout check: a target already in front succeeds even with a zero timeout.
  if (!forceActivation && frontmostProcessIdentifier() == *originalTarget) return QtFuture::makeReadyFuture(true);
  if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) return QtFuture::makeReadyFuture(false);

  auto wait = std::make_shared<Wait>();
  wait->promise.start();
  wait->target = *originalTarget;
  wait->clock = std::move(clock);
  // Read through the wait, since `clock` has been moved from. A timeout of 0.5 adds 500,000,000
  // ns.
  wait->deadline = wait->clock.nowNanoseconds() + static_cast<std::int64_t>(timeoutSeconds * 1e9);
  wait->settle = settleDelayMilliseconds;
  wait->frontmost = std::move(frontmostProcessIdentifier);
  wait->cancellation = std::move(cancellation);
  auto future = wait->promise.future();
  requestActivation(wait->target);
  poll(wait);
  return future;
}

}  // namespace pellumar::TargetFocus
