/*
 * Tries a fixed list of sound settings programs through an opener whose two hooks find and start
 * them. The desktop opener fills those hooks with Qt's own lookup and detached start, while other
 * callers can supply different ones.
 */
#include "shell/settings/MicrophoneSettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace pellumar::app {

MicrophoneSettingsOpener desktopMicrophoneSettingsOpener() {
  MicrophoneSettingsOpener opener;
  opener.findExecutable = [](const QString& program) { return QStandardPaths::findExecutable(program); };
  opener.startDetached = [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
  return opener;
}

std::optional<QString> openMicrophoneSettings(const MicrophoneSettingsOpener& opener) {
  const std::pair<QString, QStringList> candidates[] = {
      {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
      {QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}},
  };
  // The array order is the preference. A program that is found but fails to start does not end the
  // search; the next one is tried.
  for (const auto& [program, arguments] : candidates) {
    const QString path = opener.findExecutable(program);
    if (!path.isEmpty() && opener.startDetached(path, arguments)) return std::nullopt;
  }
  return QCoreApplication::translate("MicrophoneSettings",
                                     "No sound settings to open. Install gnome-control-center or pavucontrol.");
}

}  // namespace pellumar::app
