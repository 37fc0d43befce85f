#pragma once

#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace pellumar::TidewrightAudio::detail {

// Lets one operation at a time work on a model folder, so that a remove or a second download
// can't come between a download's files and its marker: within the process (every store object
// waits on the same table) and across processes (the application and the command-line program),
// by an exclusive flock on ".tidewright-lock" in the folder.
class FolderLocks {
 public:
  class Guard {
   public:
    Guard(FolderLocks& owner, QString folder, int lockFile)
        : owner_(&owner), folder_(std::move(folder)), lockFile_(lockFile) {}
    Guard(Guard&& other) noexcept : owner_(other.owner_), folder_(std::move(other.folder_)), lockFile_(other.lockFile_) {
      other.owner_ = nullptr;
      other.lockFile_ = -1;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard();

   private:
    FolderLocks* owner_;
    QString folder_;
    int lockFile_;  // -1 when the folder had no lock on disk
  };

  static constexpr const char* lockFileName = ".tidewright-lock";

  // The process's one table.
  static FolderLocks& process();

  // Waits until no other operation (of this process or another) holds the folder; nothing when
  // `cancellation` stops first. `create` makes the folder for its lock file; without it a missing
  // folder (or one that is a link, which the store never writes through) is held in the process only.
  std::optional<Guard> acquire(const QString& folder, std::stop_token cancellation, bool create);

 private:
  void release(const QString& folder);

  std::mutex mutex_;
  std::condition_variable_any released_;
  QSet<QString> busy_;
};

}  // namespace pellumar::TidewrightAudio::detail
