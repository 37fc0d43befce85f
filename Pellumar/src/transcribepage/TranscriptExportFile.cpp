/*
 * Saves a transcript as UTF-8 through QSaveFile, so an existing file at the path is replaced only
 * when the commit succeeds; success returns nullopt, failure a translated message with the file's
 * name.
 */
#include "transcribepage/TranscriptExportFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace pellumar::app {

std::optional<QString> writeTranscriptExport(const QString& path, const QString& text) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  if (written) return std::nullopt;
  return QCoreApplication::translate("TranscriptExportFile", "%1 could not be saved: %2")
      .arg(QFileInfo(path).fileName(), file.errorString());
}

}  // namespace pellumar::app
