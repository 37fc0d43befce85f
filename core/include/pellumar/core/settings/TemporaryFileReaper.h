#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <mutex>

namespace pellumar {

// Collects the temporary files of one job so that they are deleted together when the job ends,
// however it ends. Open until removeAll(), then closed for good: a file registered afterwards is
// deleted at once. Discarding the reaper deletes nothing. Safe to use from several threads;
// deletions run outside the lock and their failures are ignored.
class TemporaryFileReaper {
 public:
  // Deletes one file; answers whether it did (the answer is not used).
  using FileRemover = std::function<bool(const QString& path)>;

  // Files are deleted with QFile::remove.
  TemporaryFileReaper();
  explicit TemporaryFileReaper(FileRemover fileManager);

  TemporaryFileReaper(const TemporaryFileReaper&) = delete;
  TemporaryFileReaper& operator=(const TemporaryFileReaper&) = delete;

  // Registers a file for deletion (the same file may be registered more than once); deletes it
  // at once when the reaper is already closed.
  void retain(const QString& path);
  // Takes every registration of the file off the list, so that it survives removeAll().
  void forget(const QString& path);
  // Closes the reaper and deletes the registered files in the order they were registered.
  void removeAll();

 private:
  std::mutex lock_;
  QList<QString> urls_;
  bool closed_ = false;
  FileRemover fileManager_;
};

}  // namespace pellumar
