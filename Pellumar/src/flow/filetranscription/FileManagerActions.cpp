#include "flow/filetranscription/FileManagerActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/platform/desktop/DesktopEntryExec.h"

namespace pellumar::app::FileManagerActions {
namespace {

QString title() { return QCoreApplication::translate("FileManagerActions", "Transcribe with Pellumar"); }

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
  // Nautilus hands a script the chosen local files as its arguments; shell quoting holds any path.
  Action nautilus{data.filePath(QStringLiteral("nautilus/scripts/")) + title(),
                  QStringLiteral("#!/bin/sh\nexec %1 \"$@\"\n").arg(shellQuoted(executable)), true};
  // The service menu and the Nemo action are desktop entries: a path their Exec cannot name (a
  // line break would start a key of its own) gets neither.
  const auto program = platform::DesktopEntryExec::argument(executable);
  if (!program) return {nautilus};
  const QString exec = *program + QStringLiteral(" %F");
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
