#include "store/FolderLocks.h"

namespace pellumar::TidewrightAudio::detail {

std::optional<FolderLocks::Guard> FolderLocks::acquire(const QString& folder, std::stop_token cancellation) {
  std::unique_lock lock(mutex_);
  if (!released_.wait(lock, cancellation, [&] { return !busy_.contains(folder); })) return std::nullopt;
  busy_.insert(folder);
  return Guard(*this, folder);
}

void FolderLocks::release(const QString& folder) {
  {
    std::lock_guard lock(mutex_);
    busy_.remove(folder);
  }
  released_.notify_all();
}

}  // namespace pellumar::TidewrightAudio::detail
