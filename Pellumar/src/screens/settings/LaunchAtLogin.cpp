#include "screens/settings/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <optional>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/settings/PrivateDirectories.h"
#include "pellumar/platform/desktop/DesktopEntryExec.h"

namespace pellumar::app {

namespace {
const QString entryName = QStringLiteral("pellumar.desktop");

// Far above any desktop entry; a larger file under our name is not one that starts us.
constexpr qint64 largestEntryBytes = 1024 * 1024;

// A desktop entry's boolean as GLib, which the sessions read autostart entries with, takes it:
// "true" or "1", "false" or "0"; anything else is no answer.
std::optional<bool> booleanValue(const QString& value) {
  if (value == QStringLiteral("true") || value == QStringLiteral("1")) return true;
  if (value == QStringLiteral("false") || value == QStringLiteral("0")) return false;
  return std::nullopt;
}

// Whether the session starts the entry: neither Hidden (the desktop's "removed") nor
// X-GNOME-Autostart-enabled=false (how GNOME and the tools built on it switch an entry off) in
// its main group. A key written twice counts as its last value, as the key file readers take it.
bool startsAtLogin(const QString& entry) {
  bool inMainGroup = false;
  bool hidden = false;
  bool enabled = true;
  for (const QString& rawLine : entry.split(QLatin1Char('\n'))) {
    const QString line = rawLine.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inMainGroup = line == QStringLiteral("[Desktop Entry]");
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!inMainGroup || line.startsWith(QLatin1Char('#')) || equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const auto value = booleanValue(line.mid(equals + 1).trimmed());
    if (!value) continue;
    if (key == QStringLiteral("Hidden")) hidden = *value;
    if (key == QStringLiteral("X-GNOME-Autostart-enabled")) enabled = *value;
  }
  return !hidden && enabled;
}
}  // namespace

LaunchAtLogin::LaunchAtLogin(QString autostartFolder, QString executable)
    : folder_(std::move(autostartFolder)), executable_(std::move(executable)) {}

LaunchAtLogin LaunchAtLogin::forThisProcess() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return LaunchAtLogin(config + QStringLiteral("/autostart"), QCoreApplication::applicationFilePath());
}

QString LaunchAtLogin::entryPath() const { return folder_ + QLatin1Char('/') + entryName; }

bool LaunchAtLogin::isEnabled() const {
  // Asked on the main thread, of a folder other programs write to: only a regular file of a
  // desktop entry's size is read, so a FIFO or a device under our name is off without a wait.
  const auto bytes = readBoundedRegularFile(entryPath(), largestEntryBytes);
  if (!bytes) return false;
  return startsAtLogin(QString::fromUtf8(*bytes));
}

Status<QString> LaunchAtLogin::setEnabled(bool enabled) {
  const auto failed = [](const QString& detail) {
    return unexpected(QCoreApplication::translate("LaunchAtLogin", "Pellumar could not change the login item: %1").arg(detail));
  };
  if (!enabled) {
    if (!QFile::exists(entryPath()) || QFile::remove(entryPath())) return Done{};
    return failed(QCoreApplication::translate("LaunchAtLogin", "the autostart entry could not be removed."));
  }
  // An entry that already starts us may carry the user's own edits (arguments, a delay): it stays.
  if (isEnabled()) return Done{};
  // A disabled entry, hidden or switched off, is replaced by one that is on.
  const auto program = platform::DesktopEntryExec::argument(executable_);
  if (!program) {
    return failed(QCoreApplication::translate("LaunchAtLogin",
                                              "the folder Pellumar runs from has a line break or another control "
                                              "character in its name. Move Pellumar to a folder without one, then "
                                              "try again."));
  }
  if (auto created = PrivateDirectories::createMissing(folder_); !created) return failed(created.error().message);
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Pellumar\n"
                            "Exec=%1\n"
                            "Icon=pellumar\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(*program);
  if (auto written = writeFileAtomically(entryPath(), entry.toUtf8()); !written) return failed(written.error().message);
  return Done{};
}

}  // namespace pellumar::app
