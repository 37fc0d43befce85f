/*
 * Holds file paths under a lock until removeAll() hands them to the remover. That call also closes
 * the list for good, so a path passed to retain() later is removed at once instead of being
 * stored.
 */
#include "pellumar/core/settings/TemporaryFileReaper.h"

#include <QFile>

namespace pellumar {

TemporaryFileReaper::TemporaryFileReaper()
    : TemporaryFileReaper([](const QString& path) { return QFile::remove(path); }) {}

TemporaryFileReaper::TemporaryFileReaper(FileRemover fileManager) : fileManager_(std::move(fileManager)) {}

void TemporaryFileReaper::retain(const QString& path) {
  {
    std::lock_guard guard(lock_);
    if (!closed_) {
      urls_.append(path);
      return;
    }
  }
  fileManager_(path);
}

void TemporaryFileReaper::forget(const QString& path) {
  std::lock_guard guard(lock_);
  urls_.removeAll(path);
}

void TemporaryFileReaper::removeAll() {
  QList<QString> taken;
  {
    std::lock_guard guard(lock_);
    closed_ = true;
    taken.swap(urls_);
  }
  // Runs on the swapped-out list after the lock is released, so a slow remover holds up no other
  // caller.
  for (const QString& path : taken) fileManager_(path);
}

}  // namespace pellumar
