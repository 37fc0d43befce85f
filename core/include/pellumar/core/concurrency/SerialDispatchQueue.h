#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace pellumar {

// A thread of its own that runs submitted work one item at a time, in order. The label names the
// thread (the system keeps only its first 15 characters).
//
// Destroyed from any other thread, the queue runs what it holds and stops, and the destructor waits
// for that. Destroyed on its own thread (the last owner of an engine let go inside a job of the
// engine's queue), it cannot wait for itself: the work not yet started is dropped with its owner,
// and the thread ends by itself once the job it is in returns.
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
  // Nothing waits and nothing runs: every job posted before this call has returned and let go of
  // what it held, so whatever it handed to another thread is there already. A look, not a wait:
  // asked from outside the queue, it can be false again at once if someone posts meanwhile.
  bool isIdle() const;

 private:
  // What the thread reads, kept alive by the thread itself past the queue's end.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    // A job taken from `work` has not yet returned and let go of its captures.
    bool running = false;
    bool stopping = false;
  };
  static void run(const std::shared_ptr<State>& state, const QString& label);

  QString label_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace pellumar
