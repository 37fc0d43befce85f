#pragma once

#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace pellumar::TidewrightAudio::detail {

// Lets one operation at a time work on a model folder, so that a remove or a second download
// can't come between a download's files and its marker.
class FolderLocks {
 public:
  class Guard {
   public:
    Guard(FolderLocks& owner, QString folder) : owner_(&owner), folder_(std::move(folder)) {}
    Guard(Guard&& other) noexcept : owner_(other.owner_), folder_(std::move(other.folder_)) { other.owner_ = nullptr; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_) owner_->release(folder_);
    }

   private:
    FolderLocks* owner_;
    QString folder_;
  };

  // Waits until no other operation holds the folder; nothing when `cancellation` stops first.
  std::optional<Guard> acquire(const QString& folder, std::stop_token cancellation);

 private:
  void release(const QString& folder);

  std::mutex mutex_;
  std::condition_variable_any released_;
  QSet<QString> busy_;
};

}  // namespace pellumar::TidewrightAudio::detail
