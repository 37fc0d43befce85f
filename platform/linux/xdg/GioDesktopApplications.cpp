// GLib's headers use `signals` as a name, which Qt's keywords would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <thread>
#include <vector>

#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::platform {

namespace {

struct Entry {
  QString desktopId;
  DesktopApplication application;
  // Hidden or NoDisplay: found for a window's class, but never listed.
  bool listed = true;
  // The names a window's class may go by, lower-cased: StartupWMClass, the desktop id without
  // ".desktop" and its last dotted part, the executable's file name.
  QString windowClass;
  QStringList otherNames;
  // StartupWMClass as the entry writes it.
  QString writtenWindowClass;
};

QString fromGlib(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

std::optional<Entry> readEntry(const QString& path, const QString& desktopId) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
  if (!info) return std::nullopt;
  // Name is required of an application's entry; GIO would make one up from the file name.
  if (!g_desktop_app_info_has_key(info, "Name")) {
    g_object_unref(info);
    return std::nullopt;
  }
  Entry entry;
  entry.desktopId = desktopId;
  entry.listed = !g_desktop_app_info_get_nodisplay(info) && !g_desktop_app_info_get_is_hidden(info);
  entry.application.name = fromGlib(g_app_info_get_name(G_APP_INFO(info)));
  if (GIcon* icon = g_app_info_get_icon(G_APP_INFO(info))) {
    gchar* written = g_icon_to_string(icon);
    entry.application.icon = fromGlib(written);
    g_free(written);
  }
  entry.writtenWindowClass = fromGlib(g_desktop_app_info_get_startup_wm_class(info));
  entry.windowClass = entry.writtenWindowClass.toLower();
  const QString id = applicationIdOfDesktopId(desktopId);
  entry.otherNames << id.toLower() << id.section(QLatin1Char('.'), -1).toLower();
  const QString executable = QFileInfo(fromGlib(g_app_info_get_executable(G_APP_INFO(info)))).fileName();
  if (!executable.isEmpty()) entry.otherNames << executable.toLower();
  g_object_unref(info);
  if (entry.application.name.isEmpty()) return std::nullopt;
  return entry;
}

// A dictation knows an application by its windows' class, so a choice made from the list must
// carry that name: the class the entry writes for its windows, or else its desktop id, which is
// what many applications set as their class.
QString recordedIdentity(const Entry& entry) {
  return entry.writtenWindowClass.isEmpty() ? applicationIdOfDesktopId(entry.desktopId) : entry.writtenWindowClass;
}

class GioDesktopApplications final : public DesktopApplications {
 public:
  GioDesktopApplications(QStringList dataDirectories, DesktopEntryReading reading)
      : dataDirectories_(std::move(dataDirectories)) {
    if (reading == DesktopEntryReading::inBackgroundNow) {
      reader_ = std::thread([this] {
        QMutexLocker lock(&mutex_);
        load();
      });
    }
  }
  ~GioDesktopApplications() override {
    if (reader_.joinable()) reader_.join();
  }
  GioDesktopApplications(const GioDesktopApplications&) = delete;
  GioDesktopApplications& operator=(const GioDesktopApplications&) = delete;

  std::optional<DesktopApplication> find(const QString& applicationId) const override {
    const QString wanted = applicationId.trimmed().toLower();
    if (wanted.isEmpty()) return std::nullopt;
    QMutexLocker lock(&mutex_);
    load();
    // A window class the entry names for itself counts before a file or program name.
    for (const Entry& entry : entries_)
      if (entry.windowClass == wanted) return entry.application;
    for (const Entry& entry : entries_)
      if (entry.otherNames.contains(wanted)) return entry.application;
    return std::nullopt;
  }

  QStringList windowNames(const QString& id) const override {
    const QString wanted = id.trimmed().toLower();
    if (wanted.isEmpty()) return {};
    QMutexLocker lock(&mutex_);
    load();
    for (const Entry& entry : entries_) {
      if (recordedIdentity(entry).toLower() != wanted && applicationIdOfDesktopId(entry.desktopId).toLower() != wanted)
        continue;
      QStringList names;
      if (!entry.windowClass.isEmpty()) names << entry.windowClass;
      names << entry.otherNames;
      names.removeDuplicates();
      return names;
    }
    return {};
  }

  std::vector<InstalledApplication> installed() const override {
    QMutexLocker lock(&mutex_);
    load();
    std::vector<InstalledApplication> listed;
    for (const Entry& entry : entries_)
      if (entry.listed) listed.push_back({recordedIdentity(entry), entry.application});
    std::stable_sort(listed.begin(), listed.end(), [](const InstalledApplication& a, const InstalledApplication& b) {
      return QString::localeAwareCompare(a.entry.name, b.entry.name) < 0;
    });
    return listed;
  }

 private:
  // Read once: the first data directory that holds a desktop id wins.
  void load() const {
    if (loaded_) return;
    loaded_ = true;
    QSet<QString> seen;
    for (const QString& data : dataDirectories_) {
      const QString folder = QDir(data).filePath(QStringLiteral("applications"));
      QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        const QString path = files.next();
        // A desktop id names the file's place under the folder, its slashes turned into dashes.
        const QString desktopId = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
        if (seen.contains(desktopId)) continue;
        seen.insert(desktopId);
        if (auto entry = readEntry(path, desktopId)) entries_.push_back(std::move(*entry));
      }
    }
  }

  QStringList dataDirectories_;
  mutable QMutex mutex_;
  mutable bool loaded_ = false;
  mutable std::vector<Entry> entries_;
  // Reads into the members above; joined before they go.
  std::thread reader_;
};

}  // namespace

QString applicationIdOfDesktopId(const QString& desktopId) {
  static const QString suffix = QStringLiteral(".desktop");
  return desktopId.endsWith(suffix) ? desktopId.chopped(suffix.size()) : desktopId;
}

QList<DesktopEntryListing> listDesktopEntries(const QString& applicationsFolder) {
  QList<DesktopEntryListing> listed;
  QDirIterator files(applicationsFolder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden);
  while (files.hasNext()) {
    const QString path = files.next();
    const QString desktopId = QFileInfo(path).fileName();
    if (auto entry = readEntry(path, desktopId)) {
      listed.append({desktopId, entry->application.name, entry->application.icon, entry->writtenWindowClass,
                     !entry->listed});
    }
  }
  return listed;
}

std::shared_ptr<const DesktopApplications> sharedDesktopApplications() {
  static QMutex lock;
  // Held only by its users: once the last is gone, a later one reads the desktop as it is then.
  static std::weak_ptr<const DesktopApplications> shared;
  QMutexLocker locked(&lock);
  if (auto held = shared.lock()) return held;
  std::shared_ptr<const DesktopApplications> made = makeDesktopApplications(
      QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation), DesktopEntryReading::inBackgroundNow);
  shared = made;
  return made;
}

std::unique_ptr<DesktopApplications> makeDesktopApplications(const QStringList& dataDirectories, DesktopEntryReading reading) {
  return std::make_unique<GioDesktopApplications>(dataDirectories, reading);
}

}  // namespace pellumar::platform
