#pragma once

#include <QString>
#include <QVariantMap>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::platform {

// A settings store kept in one JSON file. A change is made in memory at once (every read in this
// process sees it straight away) and written by the store's own writer thread, in order, so that
// the caller never waits for the disk: changes that queue up while a write is under way go into
// the next write together. Each write is atomic (a temporary file renamed over the old one) and
// made under a lock file, after reading the file again and applying the waiting changes to what
// it holds, so that two processes writing the same store never lose each other's keys. A change
// made by another process is seen on a later read, with this process's changes not yet written
// laid over it. Destruction waits until every change is written.
//
// A file that can't be parsed, or that is not a regular file of at most 16 MiB (a FIFO, a link to
// a device), is logged, moved aside (kept, never overwritten) and the store starts from defaults.
// A change that would make the file larger than that is refused when it is made, in memory too.
//
// File format: a JSON object of keys; what JSON has no form for (data, unsigned integers above
// the signed range, NaN and the infinities, a dictionary with keys of its own that start with
// "$") is written as a one-key marker object (see SettingsJson.h).
class JsonFileSettingsStore final : public SettingsStore {
 public:
  // The largest settings file the store reads or writes: settings are a few kilobytes, and a
  // file near this is no settings file.
  static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

  // Runs on the writer thread before each write of the file; tests hold writes with it.
  using BeforeWrite = std::function<void()>;

  explicit JsonFileSettingsStore(QString filePath);
  JsonFileSettingsStore(QString filePath, BeforeWrite beforeEachWrite);
  ~JsonFileSettingsStore() override;
  JsonFileSettingsStore(const JsonFileSettingsStore&) = delete;
  JsonFileSettingsStore& operator=(const JsonFileSettingsStore&) = delete;

  std::optional<QVariant> object(const QString& key) const override;
  void setObject(const QString& key, const QVariant& value) override;
  void removeObject(const QString& key) override;
  QStringList allKeys() const override;
  // Atomic across processes as well: the writer applies `change` again, under the lock file, to
  // the value the file holds then.
  void updateObject(const QString& key, const ObjectChange& change) override;

  // Waits until every change made before the call has been written (or its write has failed and
  // been logged). A write may wait seconds for the disk: the GUI thread waits only once its event
  // loop has ended.
  void waitUntilWritten() const;
  // The same, for at most `limit`; answers whether everything was written by then.
  bool waitUntilWritten(std::chrono::milliseconds limit) const;

  const QString& filePath() const { return path_; }

 private:
  struct FileStamp {
    bool exists = false;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };
  // What the file held when it was read, and its stamp then.
  struct FileContents {
    QVariantMap values;
    FileStamp stamp;
  };
  // One change waiting to be written. `apply` changes the values it is given and answers whether
  // it changed anything; it runs again on what the file holds when it is written.
  struct PendingChange {
    quint64 sequence = 0;
    QString key;
    // A set or a removal: whatever earlier changes of the key waited is then moot.
    bool replacesKey = false;
    std::function<bool(QVariantMap&)> apply;
  };
  using PendingChanges = std::deque<PendingChange>;
  struct Applied {
    QVariantMap values;
    bool changed = false;
  };

  FileStamp currentStamp() const;
  FileContents readFile() const;
  FileStamp moveAside(const QString& reason) const;
  static Applied applyInOrder(const QVariantMap& base, const PendingChanges& changes);
  void reloadIfChangedLocked() const;
  void modify(const QString& key, bool replacesKey, std::function<bool(QVariantMap&)> apply);
  void writePending();
  bool write(const QByteArray& json) const;
  bool settledLocked(quint64 sequence) const { return settledSequence_ >= sequence; }

  QString path_;
  BeforeWrite beforeWrite_;
  mutable std::mutex mutex_;
  mutable std::condition_variable settled_;
  // What the file held at the last read or write.
  mutable QVariantMap fileValues_;
  // fileValues_ with the waiting changes laid over it: what every read here answers.
  mutable QVariantMap values_;
  mutable FileStamp stamp_;
  mutable bool loaded_ = false;
  PendingChanges pending_;
  quint64 nextSequence_ = 1;
  // Every change up to this one has been written, or its write failed and was logged.
  quint64 settledSequence_ = 0;
  bool writeScheduled_ = false;
  // While the writer has the file, reads keep to what is here: the file may already hold
  // changes that are still laid over it.
  bool writing_ = false;
  // Last, so that it is the first to go: its end runs the writes still waiting.
  std::unique_ptr<SerialDispatchQueue> writer_;
};

}  // namespace pellumar::platform
