#pragma once

#include <mutex>
#include <stop_token>
#include <vector>

namespace pellumar {

// The tasks of one deadline race that are still to be stopped when the race ends. Once cancel()
// has run the set is closed: a task registered later is stopped at once.
class AsyncDeadlineTasks {
 public:
  void registerTask(std::stop_source task);
  // Closes the set and stops every task taken, in the order of registration, outside the lock.
  void cancel();

 private:
  std::mutex lock_;
  bool canceled_ = false;
  std::vector<std::stop_source> tasks_;
};

}  // namespace pellumar
