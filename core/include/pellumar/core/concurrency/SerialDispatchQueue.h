#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pellumar {

// A thread of its own that runs submitted work one item at a time, in order. The label names the
// thread (the system keeps only its first 15 characters).
class SerialDispatchQueue {
 public:
  explicit SerialDispatchQueue(QString label);
  ~SerialDispatchQueue();
  SerialDispatchQueue(const SerialDispatchQueue&) = delete;
  SerialDispatchQueue& operator=(const SerialDispatchQueue&) = delete;

  const QString& label() const { return label_; }
  void post(std::function<void()> work);
  // Runs the work on the queue and waits for it; runs it at once when called on the queue.
  void runAndWait(const std::function<void()>& work);
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void run();

  QString label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pellumar
