/*
 * Builds the open panel's filter list from the supported extensions and MIME types.
 */
#include "screens/files/RecordingPanelFilters.h"

#include <QCoreApplication>
#include <QMimeDatabase>

#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"

namespace pellumar::RecordingPanelFilters {

QStringList nameFilters() {
  // The patterns are joined by spaces, as Qt expects inside the parentheses: the extensions wav
  // and mp3 would give "Recordings (*.wav *.mp3)". This entry goes in first, which makes it the
  // panel's initial filter.
  QStringList globs;
  for (const auto& extension : FileTranscriptionPreferences::supportedFileExtensions) {
    globs << QStringLiteral("*.") + extension;
  }
  QStringList filters{QCoreApplication::translate("RecordingPanelFilters", "Recordings (%1)").arg(globs.join(QLatin1Char(' ')))};
  const QMimeDatabase database;
  for (const auto& name : FileTranscriptionPreferences::supportedContentTypes()) {
    const QMimeType type = database.mimeTypeForName(name);
    // A type this computer's MIME database lacks still has its extensions in the first filter.
    if (type.isValid() && !type.filterString().isEmpty()) filters << type.filterString();
  }
  return filters;
}

}  // namespace pellumar::RecordingPanelFilters
