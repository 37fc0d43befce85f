#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pellumar {

// One thread that runs submitted jobs one at a time, in submission order. A native engine owns
// one, so that its model is never used by two jobs at once while engines of different models
// decode in parallel. Destruction runs the jobs already submitted, then joins the thread.
class SerialQueue {
 public:
  explicit SerialQueue(QString label);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const QString& label() const { return label_; }
  void submit(std::function<void()> job);
  // Whether the calling thread is this queue's thread.
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void run();

  QString label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pellumar
