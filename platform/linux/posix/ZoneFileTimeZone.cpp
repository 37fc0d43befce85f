#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>

#include "pellumar/platform/time/SystemTimeZone.h"

namespace pellumar::platform {

namespace {

const QString zoneFolder = QStringLiteral("/usr/share/zoneinfo");
const QString localTime = QStringLiteral("/etc/localtime");

// The zone file TZ names, when it names one: ":Europe/Paris", "Europe/Paris" or an absolute path.
// A name that climbs out of the zone folder names nothing.
QString zoneFileOf(QString tz) {
  if (tz.startsWith(QLatin1Char(':'))) tz.remove(0, 1);
  if (tz.isEmpty()) return {};
  if (QDir::isAbsolutePath(tz)) return QDir::cleanPath(tz);
  const QString path = QDir::cleanPath(zoneFolder + QLatin1Char('/') + tz);
  if (!path.startsWith(zoneFolder + QLatin1Char('/'))) return {};
  return path;
}

// The zone id of a zone file under the zone folder (following a link), or nothing.
QByteArray zoneIdOf(const QString& file) {
  const QString target = QFileInfo(file).canonicalFilePath();
  const QString prefix = QFileInfo(zoneFolder).canonicalFilePath() + QLatin1Char('/');
  if (target.isEmpty() || !target.startsWith(prefix)) return {};
  QString id = target.mid(prefix.size());
  // Debian also keeps the zones under posix/ and right/.
  if (id.startsWith(QStringLiteral("posix/"))) id.remove(0, 6);
  return id.toUtf8();
}

// What tells one version of a file from the next: where a link points, and the file's size and
// time of change.
QString signature(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return {};
  return info.symLinkTarget() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
         QString::number(info.lastModified().toMSecsSinceEpoch());
}

class ZoneFileTimeZone final : public SystemTimeZone {
 public:
  ZoneFileTimeZone() {
    const QByteArray tz = qgetenv("TZ");
    tzName_ = QString::fromLocal8Bit(tz);
    hasTz_ = !tz.isNull();
    files_ << localTime;
    if (const QString file = zoneFileOf(tzName_); !file.isEmpty()) files_ << file;
    for (const QString& file : files_) {
      signatures_ << signature(file);
      // A file replaced by a rename is seen only by its folder.
      watcher_.addPath(QFileInfo(file).absolutePath());
      if (QFileInfo::exists(file)) watcher_.addPath(file);
    }
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { check(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { check(); });
  }

  QTimeZone current() const override {
    // TZ wins over /etc/localtime, as it does for the C library.
    if (hasTz_) {
      if (const QString file = zoneFileOf(tzName_); !file.isEmpty()) {
        if (const QByteArray id = zoneIdOf(file); !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id)) return QTimeZone(id);
      }
      if (QTimeZone zone(tzName_.toUtf8()); zone.isValid()) return zone;
      // A TZ that names no zone is UTC to the C library too.
      return QTimeZone::utc();
    } else if (const QByteArray id = zoneIdOf(localTime); !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id)) {
      return QTimeZone(id);
    }
    const QTimeZone system = QTimeZone::systemTimeZone();
    return system.isValid() ? system : QTimeZone::utc();
  }

  void onChange(std::function<void()> changed) override { changed_ = std::move(changed); }

 private:
  void check() {
    bool changed = false;
    for (int i = 0; i < files_.size(); ++i) {
      const QString now = signature(files_[i]);
      if (now != signatures_[i]) changed = true;
      signatures_[i] = now;
      // A replaced file is a new one to watch.
      if (!now.isEmpty() && !watcher_.files().contains(files_[i])) watcher_.addPath(files_[i]);
    }
    if (changed && changed_) changed_();
  }

  QString tzName_;
  bool hasTz_ = false;
  QStringList files_;
  QStringList signatures_;
  QFileSystemWatcher watcher_;
  std::function<void()> changed_;
};

}  // namespace

std::unique_ptr<SystemTimeZone> makeSystemTimeZone() { return std::make_unique<ZoneFileTimeZone>(); }

}  // namespace pellumar::platform
