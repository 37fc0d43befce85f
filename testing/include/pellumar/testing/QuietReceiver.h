#pragma once

#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>

#include "pellumar/testing/WaitFor.h"

namespace pellumar::testing {

// Runs rounds of this thread's queued work until a round delivers nothing (no queued call, no
// timer) to `receiver`; answers whether that quiet came before `timeoutMs`. For an object whose
// every step is posted to it by the step before (a chain of continuations on this thread): once
// a round brings it nothing, the chain has gone as far as it can without news from elsewhere, so
// a test that shows a reaction did not come has given it its chance.
inline bool runWorkUntilQuiet(QObject& receiver, int timeoutMs = 30'000) {
  class DeliveryCounter final : public QObject {
   public:
    int count = 0;

   protected:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MetaCall || event->type() == QEvent::Timer) ++count;
      return false;
    }
  };
  DeliveryCounter deliveries;
  receiver.installEventFilter(&deliveries);
  const QDeadlineTimer deadline(timeoutMs);
  bool quiet = false;
  while (!quiet && !deadline.hasExpired()) {
    const int before = deliveries.count;
    if (!runWorkQueuedBefore(timeoutMs)) break;
    quiet = deliveries.count == before;
  }
  receiver.removeEventFilter(&deliveries);
  return quiet;
}

}  // namespace pellumar::testing
