#pragma once

#include <QString>
#include <QVariantMap>
#include <mutex>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::platform {

// A settings store kept in one JSON file. Every change is written at once and atomically (a
// temporary file renamed over the old one), under a lock file so that two processes writing the
// same store never lose each other's keys; a change made by another process is seen on the next
// read. A file that can't be parsed, or that is not a regular file of at most 16 MiB (a FIFO, a
// link to a device), is logged, moved aside (kept, never overwritten) and the store starts from
// defaults.
//
// File format: a JSON object of keys; what JSON has no form for (data, unsigned integers above
// the signed range, NaN and the infinities, a dictionary with keys of its own that start with
// "$") is written as a one-key marker object (see SettingsJson.h).
class JsonFileSettingsStore final : public SettingsStore {
 public:
  // The largest settings file the store reads or writes: settings are a few kilobytes, and a
  // file near this is no settings file.
  static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

  explicit JsonFileSettingsStore(QString filePath);

  std::optional<QVariant> object(const QString& key) const override;
  void setObject(const QString& key, const QVariant& value) override;
  void removeObject(const QString& key) override;
  QStringList allKeys() const override;
  // Atomic across processes as well, under the same lock file as every other change.
  void updateObject(const QString& key, const ObjectChange& change) override;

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

  FileStamp currentStamp() const;
  void reloadIfChangedLocked() const;
  void loadLocked() const;
  void moveAsideLocked(const QString& reason) const;
  template <typename Change>
  void modify(Change change);
  bool writeLocked();
  bool writeLocked(const QByteArray& json);

  QString path_;
  mutable std::mutex mutex_;
  mutable QVariantMap values_;
  mutable FileStamp stamp_;
  mutable bool loaded_ = false;
};

}  // namespace pellumar::platform
