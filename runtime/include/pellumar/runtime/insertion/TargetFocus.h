#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>
#include <stop_token>

namespace pellumar::TargetFocus {

// Brings the application that should receive a dictation back to the front and waits until it
// really is (polling every 25 ms until the timeout), then lets it settle. The future finishes on
// the thread of `context` with false for a missing target, a bad timeout, a timeout that ran
// out, a cancel, or a target that lost the front while settling.
QFuture<bool> restore(std::optional<qint64> originalTarget, double timeoutSeconds, bool forceActivation,
                      int settleDelayMilliseconds, std::function<std::optional<qint64>()> frontmostProcessIdentifier,
                      std::function<void(qint64)> requestActivation, std::stop_token cancellation, QObject* context);

}  // namespace pellumar::TargetFocus
