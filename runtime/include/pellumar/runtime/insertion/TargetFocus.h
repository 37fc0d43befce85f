#pragma once

#include <QFuture>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

namespace pellumar::TargetFocus {

inline constexpr int pollMilliseconds = 25;

// The passing of time a wait runs on: the monotonic clock and one-shot timers on the waiting
// thread. A test hands in its own to move time by hand.
struct Clock {
  std::function<std::int64_t()> nowNanoseconds;
  std::function<void(int milliseconds, std::function<void()> work)> after;

  // Boot time and Qt timers on the thread of `context`.
  static Clock system(QObject* context);
};

// Brings the application that should receive a dictation back to the front and waits until it
// really is (polling every 25 ms until the timeout), then lets it settle. The future finishes on
// the thread of `context` with false for a missing target, a bad timeout, a timeout that ran
// out, a cancel, or a target that lost the front while settling.
QFuture<bool> restore(std::optional<qint64> originalTarget, double timeoutSeconds, bool forceActivation,
                      int settleDelayMilliseconds, std::function<std::optional<qint64>()> frontmostProcessIdentifier,
                      std::function<void(qint64)> requestActivation, std::stop_token cancellation, QObject* context);
QFuture<bool> restore(std::optional<qint64> originalTarget, double timeoutSeconds, bool forceActivation,
                      int settleDelayMilliseconds, std::function<std::optional<qint64>()> frontmostProcessIdentifier,
                      std::function<void(qint64)> requestActivation, std::stop_token cancellation, Clock clock);

}  // namespace pellumar::TargetFocus
