#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::VerifiedModelCatalog {

// The model files earlier runs hashed and found right, kept in one small private file, so that a
// program that starts for one transcription (or the application at every launch) does not read
// gigabytes again to confirm a file nothing has touched since. A file is found again only by its
// whole identity and its status-change time, which the system alone sets: a rewrite, a rename over
// it or a restored modification time all change it, and such a file is hashed again. Only right
// verdicts are kept; a wrong or unreadable file costs its hash each time, as before.
//
// The file is read on the first question and again before each write, so that runs side by side
// keep each other's verdicts (a verdict lost in a race costs one more hash, nothing else). A
// record that is missing, unreadable or not ours answers nothing. Safe from any thread.
class VerificationRecord {
 public:
  explicit VerificationRecord(QString filePath);

  // Whether an earlier run found the file with exactly this identity right.
  bool confirms(const FileIdentity& identity, qint64 changedAtNanoseconds) const;
  // Keeps that the file with this identity is right. Verdicts for other states of the same path
  // are dropped: that file is gone.
  Status<FileSystemError> remember(const FileIdentity& identity, qint64 changedAtNanoseconds);

  const QString& filePath() const { return filePath_; }

  struct Entry {
    FileIdentity identity;
    qint64 changedAt = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

 private:
  std::vector<Entry> readLocked() const;

  QString filePath_;
  mutable std::mutex lock_;
  mutable bool loaded_ = false;
  mutable std::vector<Entry> entries_;
};

// Where the application keeps its record: beside its models folder, in the same private folder.
Expected<QString, FileSystemError> verificationRecordPath(const FileLocations& locations);

// The memory of verdicts for one run of a program, over the application's record (in memory only
// when there is no support folder to keep it in).
std::shared_ptr<VerificationCache> verificationsForRun(const FileLocations& locations);

}  // namespace pellumar::VerifiedModelCatalog
