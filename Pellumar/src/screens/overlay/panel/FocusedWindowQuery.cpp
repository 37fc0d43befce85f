#include "screens/overlay/panel/FocusedWindowQuery.h"

#include <QMetaObject>
#include <QTimer>

namespace pellumar::app {

ThreadedFocusedWindowQuery::ThreadedFocusedWindowQuery(std::unique_ptr<platform::FocusedWindowProbe> probe,
                                                       QObject* parent)
    : QObject(parent), probe_(std::move(probe)) {
  thread_.setObjectName(QStringLiteral("com.pellumar.app.overlayFocus"));
  worker_ = new QObject;
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

ThreadedFocusedWindowQuery::~ThreadedFocusedWindowQuery() {
  thread_.quit();
  thread_.wait();
}

void ThreadedFocusedWindowQuery::query(Answer answer) {
  // Whichever comes first, the probe's answer or the limit, answers; the other finds it taken.
  auto pending = std::make_shared<Answer>(std::move(answer));
  QTimer::singleShot(int(limitSeconds * 1000), this, [pending] {
    if (*pending) std::exchange(*pending, nullptr)(std::nullopt);
  });
  // The destructor waits for the probe under way, so this object outlives every answer posted to it.
  QMetaObject::invokeMethod(worker_, [this, pending, probe = probe_] {
    const auto focused = probe->focusedWindow();
    QMetaObject::invokeMethod(this, [pending, focused] {
      if (*pending) std::exchange(*pending, nullptr)(focused);
    });
  });
}

}  // namespace pellumar::app
