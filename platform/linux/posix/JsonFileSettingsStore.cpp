#include "pellumar/platform/settings/JsonFileSettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/core/base/AtomicFile.h"
#include "posix/SettingsJson.h"
#include "posix/SettingsLog.h"
#include "pellumar/platform/files/AppPaths.h"

PELLUMAR_LOG_CATEGORY(settingsLog, "Settings")

namespace pellumar::platform {

namespace {

// A writer that died holding the lock leaves it behind; after this long it is taken over.
constexpr int staleLockMilliseconds = 10'000;

// Settings are a few kilobytes; anything near this is not a settings file, and reading it whole
// would only cost the start its memory.
constexpr qint64 maximumSettingsFileBytes = JsonFileSettingsStore::maximumFileBytes;

// What reading the settings file found: its bytes, or why it can't be settings (then it is moved
// aside), or why it couldn't be read at all (then it is left where it is).
struct SettingsFileBytes {
  QByteArray bytes;
  QString unusable;
  QString unreadable;
};

QString systemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray encoded(const QVariantMap& values) {
  return QJsonDocument(SettingsJson::encode(values)).toJson(QJsonDocument::Indented);
}

void logRefusedForSize(qint64 bytes) {
  qCWarning(settingsLog, "A change was not saved: the settings would take %lld bytes, more than the %lld a settings file may hold",
            static_cast<long long>(bytes), static_cast<long long>(maximumSettingsFileBytes));
}

SettingsFileBytes readSettingsFile(const QString& path) {
  SettingsFileBytes result;
  // Non-blocking, so that a FIFO answers at once instead of waiting for a writer; the descriptor
  // is judged by fstat before anything is read, so a link to a device is refused too.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.unreadable = systemMessage(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.unreadable = systemMessage(errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.unusable = QStringLiteral("not a regular file");
  } else if (info.st_size > maximumSettingsFileBytes) {
    result.unusable = QStringLiteral("larger than %1 MiB").arg(maximumSettingsFileBytes / (1024 * 1024));
  } else {
    // Read to at most one byte past the bound, in case the file grows while it is read.
    char chunk[64 * 1024];
    while (result.bytes.size() <= maximumSettingsFileBytes) {
      const ssize_t count = ::read(fd, chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        result.unreadable = systemMessage(errno);
        break;
      }
      if (count == 0) break;
      result.bytes.append(chunk, static_cast<qsizetype>(count));
    }
    if (result.unreadable.isEmpty() && result.bytes.size() > maximumSettingsFileBytes) {
      result.unusable = QStringLiteral("larger than %1 MiB").arg(maximumSettingsFileBytes / (1024 * 1024));
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

JsonFileSettingsStore::JsonFileSettingsStore(QString filePath) : path_(std::move(filePath)) {}

JsonFileSettingsStore::JsonFileSettingsStore(QString filePath, BeforeWrite beforeEachWrite)
    : path_(std::move(filePath)), beforeWrite_(std::move(beforeEachWrite)) {}

JsonFileSettingsStore::~JsonFileSettingsStore() {
  // The queue's end runs the writes still waiting, and waits for them.
  writer_.reset();
}

JsonFileSettingsStore::FileStamp JsonFileSettingsStore::currentStamp() const {
  struct stat info {};
  if (::stat(QFile::encodeName(path_).constData(), &info) != 0) return {};
  return {true, static_cast<qint64>(info.st_dev), static_cast<qint64>(info.st_ino), static_cast<qint64>(info.st_size),
          static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

JsonFileSettingsStore::FileContents JsonFileSettingsStore::readFile() const {
  FileContents contents;
  contents.stamp = currentStamp();
  if (!contents.stamp.exists) return contents;

  const SettingsFileBytes file = readSettingsFile(path_);
  if (!file.unreadable.isEmpty()) {
    qCWarning(settingsLog, "Could not read the settings file %s: %s; defaults are served", qUtf8Printable(path_),
              qUtf8Printable(file.unreadable));
    return contents;
  }
  if (!file.unusable.isEmpty()) {
    contents.stamp = moveAside(file.unusable);
    return contents;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &parseError);
  if (parseError.error == QJsonParseError::NoError && document.isObject()) {
    contents.values = SettingsJson::decode(document.object());
    return contents;
  }
  contents.stamp = moveAside(parseError.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                                          : parseError.errorString());
  return contents;
}

JsonFileSettingsStore::FileStamp JsonFileSettingsStore::moveAside(const QString& reason) const {
  // Keep the damaged file for the user (or a bug report) instead of overwriting it. A rename moves
  // the name itself: a link is moved as a link, and nothing it points to is touched.
  const QString aside =
      path_ + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
  const bool moved = ::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) == 0;
  qCWarning(settingsLog, "The settings file %s is damaged (%s); %s; defaults are served", qUtf8Printable(path_),
            qUtf8Printable(reason),
            moved ? qUtf8Printable(QStringLiteral("it was moved aside to ") + aside)
                  : "it could not be moved aside");
  return currentStamp();
}

JsonFileSettingsStore::Applied JsonFileSettingsStore::applyInOrder(const QVariantMap& base, const PendingChanges& changes) {
  Applied applied{base, false};
  for (const PendingChange& change : changes) applied.changed = change.apply(applied.values) || applied.changed;
  if (!applied.changed) return applied;
  // Each change was judged small enough when it was made; only what another process added since
  // can make the whole too large, and then each change is judged again, one after the other.
  if (encoded(applied.values).size() <= maximumSettingsFileBytes) return applied;
  applied = {base, false};
  for (const PendingChange& change : changes) {
    QVariantMap next = applied.values;
    if (!change.apply(next)) continue;
    if (const qint64 bytes = encoded(next).size(); bytes > maximumSettingsFileBytes) {
      logRefusedForSize(bytes);
      continue;
    }
    applied = {std::move(next), true};
  }
  return applied;
}

void JsonFileSettingsStore::reloadIfChangedLocked() const {
  // While a write is under way the file may already hold changes that are still laid over it
  // here; what the writer read is taken in when it is done.
  if (loaded_ && (writing_ || currentStamp() == stamp_)) return;
  FileContents contents = readFile();
  loaded_ = true;
  stamp_ = contents.stamp;
  fileValues_ = std::move(contents.values);
  values_ = pending_.empty() ? fileValues_ : applyInOrder(fileValues_, pending_).values;
}

bool JsonFileSettingsStore::write(const QByteArray& json) const {
  const QString folder = QFileInfo(path_).absolutePath();
  if (auto made = AppPaths::ensurePrivateDirectory(folder); !made) {
    qCWarning(settingsLog, "Settings not saved: %s", qUtf8Printable(made.error().message));
    return false;
  }
  const auto written = writeFileAtomically(path_, json, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!written) {
    qCWarning(settingsLog, "Settings not saved to %s: %s", qUtf8Printable(path_), qUtf8Printable(written.error().message));
    return false;
  }
  return true;
}

void JsonFileSettingsStore::modify(const QString& key, bool replacesKey, std::function<bool(QVariantMap&)> apply) {
  std::lock_guard guard(mutex_);
  reloadIfChangedLocked();
  QVariantMap changed = values_;
  if (!apply(changed)) return;
  // A file its own reader would refuse is never written: the next launch would move it aside with
  // every setting in it. The change is refused here, in memory too, so that what this process
  // reads and what the file will hold agree.
  if (const qint64 bytes = encoded(changed).size(); bytes > maximumSettingsFileBytes) {
    logRefusedForSize(bytes);
    return;
  }
  values_ = std::move(changed);
  if (replacesKey) {
    std::erase_if(pending_, [&](const PendingChange& earlier) { return earlier.key == key; });
  }
  pending_.push_back({nextSequence_++, key, replacesKey, std::move(apply)});
  if (writeScheduled_) return;
  writeScheduled_ = true;
  if (!writer_) writer_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.settingsWriter"));
  writer_->post([this] { writePending(); });
}

void JsonFileSettingsStore::writePending() {
  if (beforeWrite_) beforeWrite_();
  PendingChanges changes;
  quint64 upTo = 0;
  {
    std::lock_guard guard(mutex_);
    writeScheduled_ = false;
    upTo = nextSequence_ - 1;
    if (pending_.empty()) {
      settledSequence_ = upTo;
      settled_.notify_all();
      return;
    }
    changes = pending_;
    writing_ = true;
  }

  // The lock file makes read-modify-write atomic across processes, so a change made elsewhere
  // since our last read is merged rather than overwritten.
  const QString folder = QFileInfo(path_).absolutePath();
  // A folder that can't be made (or made private) is said here and the write goes on, to report
  // whether it could be saved.
  if (auto made = AppPaths::ensurePrivateDirectory(folder); !made) {
    qCWarning(settingsLog, "The settings folder %s is not ready: %s", qUtf8Printable(folder),
              qUtf8Printable(made.error().message));
  }
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(staleLockMilliseconds);
  if (!lock.tryLock(staleLockMilliseconds)) {
    qCWarning(settingsLog, "The settings file %s is locked by another process; writing anyway", qUtf8Printable(path_));
  }
  FileContents contents = readFile();
  Applied applied = applyInOrder(contents.values, changes);
  const bool written = applied.changed && write(encoded(applied.values));
  if (written) contents = {std::move(applied.values), currentStamp()};

  std::lock_guard guard(mutex_);
  writing_ = false;
  loaded_ = true;
  stamp_ = contents.stamp;
  fileValues_ = std::move(contents.values);
  // What was not written (a full disk) stays laid over the file, and goes with the next write.
  if (written || !applied.changed) {
    std::erase_if(pending_, [&](const PendingChange& change) { return change.sequence <= upTo; });
  }
  values_ = pending_.empty() ? fileValues_ : applyInOrder(fileValues_, pending_).values;
  settledSequence_ = std::max(settledSequence_, upTo);
  settled_.notify_all();
}

void JsonFileSettingsStore::waitUntilWritten() const {
  std::unique_lock lock(mutex_);
  const quint64 target = nextSequence_ - 1;
  settled_.wait(lock, [&] { return settledLocked(target); });
}

bool JsonFileSettingsStore::waitUntilWritten(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  const quint64 target = nextSequence_ - 1;
  return settled_.wait_for(lock, limit, [&] { return settledLocked(target); });
}

std::optional<QVariant> JsonFileSettingsStore::object(const QString& key) const {
  std::lock_guard guard(mutex_);
  reloadIfChangedLocked();
  const auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return it.value();
}

void JsonFileSettingsStore::setObject(const QString& key, const QVariant& value) {
  if (!isStorable(value)) {
    qCWarning(settingsLog, "Refused to store a value of type %s for the key %s", value.typeName(), qUtf8Printable(key));
    return;
  }
  modify(key, true, [key, value](QVariantMap& values) {
    values.insert(key, value);
    return true;
  });
}

void JsonFileSettingsStore::removeObject(const QString& key) {
  modify(key, true, [key](QVariantMap& values) { return values.remove(key) > 0; });
}

void JsonFileSettingsStore::updateObject(const QString& key, const ObjectChange& change) {
  modify(key, false, [key, change](QVariantMap& values) {
    const auto it = values.constFind(key);
    const auto updated = change(it == values.constEnd() ? std::nullopt : std::optional<QVariant>(it.value()));
    if (!updated) return false;
    if (!isStorable(*updated)) {
      qCWarning(settingsLog, "Refused to store a value of type %s for the key %s", updated->typeName(),
                qUtf8Printable(key));
      return false;
    }
    values.insert(key, *updated);
    return true;
  });
}

QStringList JsonFileSettingsStore::allKeys() const {
  std::lock_guard guard(mutex_);
  reloadIfChangedLocked();
  return values_.keys();
}

}  // namespace pellumar::platform
