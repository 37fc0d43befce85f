#include "pellumar/platform/input/EventTapThread.h"

#include <QMetaObject>
#include <QSemaphore>

namespace pellumar::platform {

EventTapThread::EventTapThread() {
  setObjectName(QString::fromLatin1(name));
}

EventTapThread& EventTapThread::shared() {
  // Never destroyed: taps may still post work to it while the process ends.
  static EventTapThread* const thread = [] {
    auto* created = new EventTapThread;
    // The closest the desktop comes to a user-interactive quality of service.
    created->start(QThread::TimeCriticalPriority);
    created->started_.acquire();
    return created;
  }();
  return *thread;
}

void EventTapThread::run() {
  QObject context;
  context_ = &context;
  started_.release();
  exec();
  context_ = nullptr;
}

void EventTapThread::perform(std::function<void()> block) {
  QMetaObject::invokeMethod(context_, std::move(block), Qt::QueuedConnection);
}

void EventTapThread::performAndWait(const std::function<void()>& block) {
  if (QThread::currentThread() == this) {
    block();
    return;
  }
  QMetaObject::invokeMethod(context_, block, Qt::BlockingQueuedConnection);
}

}  // namespace pellumar::platform
