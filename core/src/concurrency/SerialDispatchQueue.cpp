#include "pellumar/core/concurrency/SerialDispatchQueue.h"

#include <pthread.h>

namespace pellumar {

SerialDispatchQueue::SerialDispatchQueue(QString label)
    : label_(std::move(label)),
      state_(std::make_shared<State>()),
      thread_([state = state_, label = label_] { run(state, label); }) {}

SerialDispatchQueue::~SerialDispatchQueue() {
  if (isCurrent()) {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->stopping = true;
      dropped.swap(state_->work);
    }
    // The jobs not started may point at the owner that is going: they go unrun, here, before it.
    dropped.clear();
    thread_.detach();
    return;
  }
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_one();
  thread_.join();
}

void SerialDispatchQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(state_->mutex);
    state_->work.push_back(std::move(work));
  }
  state_->wake.notify_one();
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

bool SerialDispatchQueue::isIdle() const {
  std::lock_guard lock(state_->mutex);
  return state_->work.empty() && !state_->running;
}

void SerialDispatchQueue::run(const std::shared_ptr<State>& state, const QString& label) {
  pthread_setname_np(pthread_self(), label.section(QLatin1Char('.'), -1).left(15).toUtf8().constData());
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(state->mutex);
      state->wake.wait(lock, [&state] { return state->stopping || !state->work.empty(); });
      if (state->work.empty()) return;
      next = std::move(state->work.front());
      state->work.pop_front();
      state->running = true;
    }
    next();
    // The job's captures go before the queue can be seen idle: one who waits for that may count
    // on them being let go (a shared object back to its other owners alone).
    next = nullptr;
    std::lock_guard lock(state->mutex);
    state->running = false;
  }
}

}  // namespace pellumar
