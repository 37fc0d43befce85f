/*
 * Builds the queue with a custom deleter that chooses the thread on which the queue is destroyed.
 */
#include "engine/parakeet/ParakeetSharedQueue.h"

#include <QThreadPool>

namespace pellumar {

namespace ParakeetSharedQueueRelease {

void release(SerialDispatchQueue* queue) {
  if (!queue->isCurrent()) {
    delete queue;
    return;
  }
  // No shared owner is left by now, so this task alone holds the pointer and must delete it.
  QThreadPool::globalInstance()->start([queue] { delete queue; });
}

}  // namespace ParakeetSharedQueueRelease

std::shared_ptr<SerialDispatchQueue> makeParakeetSharedQueue(QString label) {
  return std::shared_ptr<SerialDispatchQueue>(new SerialDispatchQueue(std::move(label)),
                                              &ParakeetSharedQueueRelease::release);
}

}  // namespace pellumar
