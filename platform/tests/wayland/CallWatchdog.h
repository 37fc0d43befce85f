#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace pellumar::platform {

// Ends the process, naming what it watched, if the call it watches has not come back (this let
// go) by the limit: a call that waits for ever can fail no other way, and a test left waiting
// would never report.
class CallWatchdog {
 public:
  CallWatchdog(std::string what, int limitMs) {
    thread_ = std::thread([this, what = std::move(what), limitMs] {
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return returned_; })) return;
      std::fprintf(stderr, "FAILED: %s: still waiting after %d ms\n", what.c_str(), limitMs);
      std::fflush(stderr);
      std::_Exit(EXIT_FAILURE);
    });
  }
  ~CallWatchdog() {
    {
      std::lock_guard lock(mutex_);
      returned_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool returned_ = false;
  std::thread thread_;
};

}  // namespace pellumar::platform
