#include "pellumar/platform/settings/JsonFileSettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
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

JsonFileSettingsStore::FileStamp JsonFileSettingsStore::currentStamp() const {
  struct stat info {};
  if (::stat(QFile::encodeName(path_).constData(), &info) != 0) return {};
  return {true, static_cast<qint64>(info.st_dev), static_cast<qint64>(info.st_ino), static_cast<qint64>(info.st_size),
          static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

void JsonFileSettingsStore::reloadIfChangedLocked() const {
  if (loaded_ && currentStamp() == stamp_) return;
  loadLocked();
}

void JsonFileSettingsStore::loadLocked() const {
  loaded_ = true;
  stamp_ = currentStamp();
  values_.clear();
  if (!stamp_.exists) return;

  const SettingsFileBytes file = readSettingsFile(path_);
  if (!file.unreadable.isEmpty()) {
    qCWarning(settingsLog, "Could not read the settings file %s: %s; defaults are served", qUtf8Printable(path_),
              qUtf8Printable(file.unreadable));
    return;
  }
  if (!file.unusable.isEmpty()) {
    moveAsideLocked(file.unusable);
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &parseError);
  if (parseError.error == QJsonParseError::NoError && document.isObject()) {
    values_ = SettingsJson::decode(document.object());
    return;
  }
  moveAsideLocked(parseError.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                               : parseError.errorString());
}

void JsonFileSettingsStore::moveAsideLocked(const QString& reason) const {
  // Keep the damaged file for the user (or a bug report) instead of overwriting it. A rename moves
  // the name itself: a link is moved as a link, and nothing it points to is touched.
  const QString aside =
      path_ + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
  const bool moved = ::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) == 0;
  qCWarning(settingsLog, "The settings file %s is damaged (%s); %s; defaults are served", qUtf8Printable(path_),
            qUtf8Printable(reason),
            moved ? qUtf8Printable(QStringLiteral("it was moved aside to ") + aside)
                  : "it could not be moved aside");
  stamp_ = currentStamp();
}

bool JsonFileSettingsStore::writeLocked() {
  return writeLocked(QJsonDocument(SettingsJson::encode(values_)).toJson(QJsonDocument::Indented));
}

bool JsonFileSettingsStore::writeLocked(const QByteArray& json) {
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
  stamp_ = currentStamp();
  return true;
}

template <typename Change>
void JsonFileSettingsStore::modify(Change change) {
  std::lock_guard guard(mutex_);
  // The lock file makes read-modify-write atomic across processes, so a change made elsewhere
  // since our last read is merged rather than overwritten.
  const QString folder = QFileInfo(path_).absolutePath();
  // A folder that can't be made (or made private) is said here and the change goes on: it is
  // still made in memory, and the write below reports whether it could be saved.
  if (auto made = AppPaths::ensurePrivateDirectory(folder); !made) {
    qCWarning(settingsLog, "The settings folder %s is not ready: %s", qUtf8Printable(folder),
              qUtf8Printable(made.error().message));
  }
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(staleLockMilliseconds);
  const bool locked = lock.tryLock(staleLockMilliseconds);
  if (!locked) {
    qCWarning(settingsLog, "The settings file %s is locked by another process; writing anyway", qUtf8Printable(path_));
  }
  reloadIfChangedLocked();
  QVariantMap changed = values_;
  if (!change(changed)) return;
  // A file its own reader would refuse is never written: the next launch would move it aside with
  // every setting in it. The change is refused, in memory too, and the file stays as it was.
  const QByteArray json = QJsonDocument(SettingsJson::encode(changed)).toJson(QJsonDocument::Indented);
  if (json.size() > maximumSettingsFileBytes) {
    qCWarning(settingsLog, "A change was not saved: the settings would take %lld bytes, more than the %lld a settings file may hold",
              static_cast<long long>(json.size()), static_cast<long long>(maximumSettingsFileBytes));
    return;
  }
  values_ = std::move(changed);
  writeLocked(json);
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
  modify([&](QVariantMap& values) {
    values.insert(key, value);
    return true;
  });
}

void JsonFileSettingsStore::removeObject(const QString& key) {
  modify([&](QVariantMap& values) { return values.remove(key) > 0; });
}

void JsonFileSettingsStore::updateObject(const QString& key, const ObjectChange& change) {
  modify([&](QVariantMap& values) {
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
