#include "pellumar/core/concurrency/SerialDispatchQueue.h"

#include <pthread.h>

namespace pellumar {

SerialDispatchQueue::SerialDispatchQueue(QString label) : label_(std::move(label)), thread_([this] { run(); }) {}

SerialDispatchQueue::~SerialDispatchQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SerialDispatchQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void SerialDispatchQueue::runAndWait(const std::function<void()>& work) {
  if (isCurrent()) {
    work();
    return;
  }
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  post([&] {
    work();
    std::lock_guard lock(doneMutex);
    done = true;
    doneSignal.notify_one();
  });
  std::unique_lock lock(doneMutex);
  doneSignal.wait(lock, [&] { return done; });
}

void SerialDispatchQueue::run() {
  pthread_setname_np(pthread_self(), label_.section(QLatin1Char('.'), -1).left(15).toUtf8().constData());
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
      if (work_.empty()) return;
      next = std::move(work_.front());
      work_.pop_front();
    }
    next();
  }
}

}  // namespace pellumar
