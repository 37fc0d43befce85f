/*
 * Turns the outcome of an atomic write into an optional banner message.
 */
#include "screens/transcribepage/TranscriptExportFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "pellumar/core/base/AtomicFile.h"

namespace pellumar::app {

std::optional<QString> writeTranscriptExport(const QString& path, const QString& text) {
  const auto written = writeFileAtomically(path, text.toUtf8());
  if (written) return std::nullopt;
  // Both places are filled in one pass, so a file name containing "%2" is kept as it is.
  return QCoreApplication::translate("TranscriptExportFile", "%1 could not be saved: %2")
      .arg(QFileInfo(path).fileName(), written.error().message);
}

}  // namespace pellumar::app
