#pragma once

#include "pellumar/core/concurrency/ContinuousClock.h"

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace pellumar {

// One thread of its own that calls each scheduled function once its time has passed, on the clock
// that keeps counting while the machine is suspended. Any number of entries wait at once; the
// thread sleeps until the earliest. An entry whose stop token is stopped first is dropped at once
// (its function released) and never called. Destruction joins the thread; entries still waiting
// then are dropped uncalled. The label names the thread, as for a serial queue.
class DeadlineTimer {
 public:
  DeadlineTimer(QString label, std::shared_ptr<const ContinuousClock> clock);
  ~DeadlineTimer();
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  // Calls `fire` on the timer's thread `seconds` from now unless `cancelled` is stopped first.
  void schedule(double seconds, std::stop_token cancelled, std::function<void()> fire);

 private:
  struct Entry;

  void run();
  // Tells the sleeping thread that the entries changed.
  void wake();

  QString label_;
  std::shared_ptr<const ContinuousClock> clock_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool dirty_ = false;
  bool stopping_ = false;
  // Stopped to cut the thread's current sleep short; replaced before every sleep.
  std::stop_source interruptSleep_;
  std::list<Entry> entries_;
  std::thread thread_;
};

}  // namespace pellumar
