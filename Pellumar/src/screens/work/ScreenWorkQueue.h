#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::app {

// A screen model's own thread for the work its GUI thread must not wait on: drawing a large
// picture, encoding it, writing a file the user chose. Each result is posted back to the model on
// the GUI thread. The model owns the queue as its last member: destroying the model finishes the
// work under way (a file the user chose is still written) and Qt drops the results posted to it,
// so no answer reaches a model that is gone.
class ScreenWorkQueue {
 public:
  explicit ScreenWorkQueue(QString label) : queue_(std::move(label)) {}

  // Runs `work` here, then `done` with its result on `owner`'s thread.
  template <class Result>
  void run(QObject* owner, std::function<Result()> work, std::function<void(Result)> done) {
    queue_.post([owner, work = std::move(work), done = std::move(done)] {
      auto result = std::make_shared<Result>(work());
      QMetaObject::invokeMethod(
          owner, [done, result] { done(std::move(*result)); }, Qt::QueuedConnection);
    });
  }

  bool isCurrent() const { return queue_.isCurrent(); }

 private:
  SerialDispatchQueue queue_;
};

}  // namespace pellumar::app

// Work that reads or writes a file of unknown size, or draws a picture of the card's size, says at
// its entry that the thread of the screens is not waiting on it.
#define PELLUMAR_ASSERT_OFF_MAIN_THREAD() \
  PELLUMAR_ASSERT_ON_THREAD(!::pellumar::detail::onMainThread(), "a worker thread (not the main thread)")
