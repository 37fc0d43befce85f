#include "flow/filetranscription/FileManagerActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"

namespace pellumar::app::FileManagerActions {
namespace {

QString title() { return QCoreApplication::translate("FileManagerActions", "Transcribe with Pellumar"); }

// A desktop entry's Exec quoting: the program in double quotes, with its specials escaped.
QString desktopEntryQuoted(QString program) {
  for (const QString& special : QStringList{QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
    program.replace(special, QStringLiteral("\\") + special);
  // Desktop entry values escape backslashes once more; a literal "%" is "%%" beside the field codes.
  program.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  program.replace(QStringLiteral("%"), QStringLiteral("%%"));
  return QLatin1Char('"') + program + QLatin1Char('"');
}

// A shell word: single quotes, each one inside closed, escaped and reopened.
QString shellQuoted(QString word) { return QLatin1Char('\'') + word.replace(QStringLiteral("'"), QStringLiteral("'\\''")) + QLatin1Char('\''); }

QString mimeTypes() { return FileTranscriptionPreferences::supportedContentTypes().join(QLatin1Char(';')) + QLatin1Char(';'); }

QString extensions() {
  QStringList names;
  for (const auto& extension : FileTranscriptionPreferences::supportedFileExtensions) names << extension;
  return names.join(QLatin1Char(';')) + QLatin1Char(';');
}

}  // namespace

QList<Action> actions(const QString& dataHome, const QString& executable) {
  const QDir data(dataHome);
  const QString exec = desktopEntryQuoted(executable) + QStringLiteral(" %F");
  Action kde{data.filePath(QStringLiteral("kio/servicemenus/pellumar-transcribe.desktop")),
             QStringLiteral("[Desktop Entry]\n"
                            "Type=Service\n"
                            "MimeType=%1\n"
                            "Actions=transcribe\n"
                            "X-KDE-Priority=TopLevel\n"
                            "\n"
                            "[Desktop Action transcribe]\n"
                            "Name=%2\n"
                            "Icon=pellumar\n"
                            "Exec=%3\n")
                 .arg(mimeTypes(), title(), exec),
             true};
  Action nemo{data.filePath(QStringLiteral("nemo/actions/pellumar-transcribe.nemo_action")),
              QStringLiteral("[Nemo Action]\n"
                             "Name=%1\n"
                             "Comment=%1\n"
                             "Exec=%2\n"
                             "Icon-Name=pellumar\n"
                             "Selection=notnone\n"
                             "Extensions=%3\n")
                  .arg(title(), exec, extensions()),
              false};
  // Nautilus hands a script the chosen local files as its arguments.
  Action nautilus{data.filePath(QStringLiteral("nautilus/scripts/")) + title(),
                  QStringLiteral("#!/bin/sh\nexec %1 \"$@\"\n").arg(shellQuoted(executable)), true};
  return {kde, nemo, nautilus};
}

QStringList enableMissing(const QString& dataHome, const QString& executable) {
  QStringList written;
  for (const Action& action : actions(dataHome, executable)) {
    // Any file there, even an empty one or a dangling link, is the user's.
    if (QFileInfo(action.path).exists() || QFileInfo(action.path).isSymLink()) continue;
    if (!QDir().mkpath(QFileInfo(action.path).path())) continue;
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (action.executable) permissions |= QFileDevice::ExeOwner;
    if (!writeFileAtomically(action.path, action.contents.toUtf8(), permissions)) continue;
    written << action.path;
  }
  return written;
}

}  // namespace pellumar::app::FileManagerActions
