#include "pellumar/platform/settings/JsonFileSettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <sys/stat.h>

#include "posix/SettingsJson.h"
#include "posix/SettingsLog.h"
#include "pellumar/platform/files/AppPaths.h"

PELLUMAR_LOG_CATEGORY(settingsLog, "Settings")

namespace pellumar::platform {

namespace {

// A writer that died holding the lock leaves it behind; after this long it is taken over.
constexpr int staleLockMilliseconds = 10'000;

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

  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(settingsLog, "Could not read the settings file %s: %s; defaults are served",
              qUtf8Printable(path_), qUtf8Printable(file.errorString()));
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
  file.close();
  if (parseError.error == QJsonParseError::NoError && document.isObject()) {
    values_ = SettingsJson::decode(document.object());
    return;
  }

  // Keep the damaged file for the user (or a bug report) instead of overwriting it.
  const QString aside =
      path_ + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
  const bool moved = QFile::rename(path_, aside);
  qCWarning(settingsLog, "The settings file %s is damaged (%s); %s; defaults are served", qUtf8Printable(path_),
            qUtf8Printable(parseError.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                                        : parseError.errorString()),
            moved ? qUtf8Printable(QStringLiteral("it was moved aside to ") + aside)
                  : "it could not be moved aside");
  stamp_ = currentStamp();
}

bool JsonFileSettingsStore::writeLocked() {
  const QString folder = QFileInfo(path_).absolutePath();
  if (auto made = AppPaths::ensurePrivateDirectory(folder); !made) {
    qCWarning(settingsLog, "Settings not saved: %s", qUtf8Printable(made.error().message));
    return false;
  }
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) {
    qCWarning(settingsLog, "Settings not saved to %s: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
    return false;
  }
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(SettingsJson::encode(values_)).toJson(QJsonDocument::Indented));
  if (!file.commit()) {
    qCWarning(settingsLog, "Settings not saved to %s: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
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
  if (!change(values_)) return;
  writeLocked();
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

QStringList JsonFileSettingsStore::allKeys() const {
  std::lock_guard guard(mutex_);
  reloadIfChangedLocked();
  return values_.keys();
}

}  // namespace pellumar::platform
