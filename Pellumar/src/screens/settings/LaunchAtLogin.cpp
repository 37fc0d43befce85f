#include "screens/settings/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/settings/PrivateDirectories.h"

namespace pellumar::app {

namespace {
const QString entryName = QStringLiteral("pellumar.desktop");

// Exec keys quote an argument holding spaces or specials; inside quotes, ", `, $ and \ are
// escaped with a backslash, so that the session starts the same program whatever its path holds.
QString quotedExec(const QString& program) {
  static const QString specials = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool needsQuotes = false;
  for (const QChar c : program) needsQuotes = needsQuotes || specials.contains(c);
  QString escaped = program;
  escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
  if (!needsQuotes) return escaped;
  QString quoted;
  for (const QChar c : escaped) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  return QLatin1Char('"') + quoted + QLatin1Char('"');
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
  QFile file(entryPath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.trimmed() == "Hidden=true") return false;
  }
  return true;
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
  if (auto created = PrivateDirectories::createMissing(folder_); !created) return failed(created.error().message);
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Pellumar\n"
                            "Exec=%1\n"
                            "Icon=pellumar\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(quotedExec(executable_));
  if (auto written = writeFileAtomically(entryPath(), entry.toUtf8()); !written) return failed(written.error().message);
  return Done{};
}

}  // namespace pellumar::app
