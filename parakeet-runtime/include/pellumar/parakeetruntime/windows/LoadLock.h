#pragma once

#include <QString>

// The advisory lock that serialises model loading between every runtime and process sharing one
// cache folder: the file ".load.lock" in it, which holds no data and is never deleted.
namespace pellumar::parakeetruntime {

class LoadLock {
 public:
  static inline const QString fileName = QStringLiteral(".load.lock");

  // Creates the folder (a failure is ignored), opens the lock file and waits for the exclusive
  // lock. A lock file that cannot be opened (a read-only folder) means loading without a lock.
  explicit LoadLock(const QString& cacheDirectory);
  ~LoadLock();
  LoadLock(const LoadLock&) = delete;
  LoadLock& operator=(const LoadLock&) = delete;

  // Whether the lock is held (false when the file could not be opened).
  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

}  // namespace pellumar::parakeetruntime
