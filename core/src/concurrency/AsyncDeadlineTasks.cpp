/*
 * Collects stop sources so that one cancel stops them together; a task registered after that is
 * stopped at once.
 */
#include "pellumar/core/concurrency/AsyncDeadlineTasks.h"

#include <utility>

namespace pellumar {

void AsyncDeadlineTasks::registerTask(std::stop_source task) {
  {
    std::lock_guard guard(lock_);
    if (!canceled_) {
      tasks_.push_back(std::move(task));
      return;
    }
  }
  task.request_stop();
}

void AsyncDeadlineTasks::cancel() {
  std::vector<std::stop_source> taken;
  {
    std::lock_guard guard(lock_);
    canceled_ = true;
    taken = std::exchange(tasks_, {});
  }
  // Stopping runs callbacks on this thread, so it happens outside the lock, which they may need.
  for (std::stop_source& task : taken) task.request_stop();
}

}  // namespace pellumar
