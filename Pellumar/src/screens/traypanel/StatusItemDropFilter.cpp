/*
 * Picks the transcribable files out of a drop, with both list functions ending in the one test of
 * a single address.
 */
#include "screens/traypanel/StatusItemDropFilter.h"

#include <QFileInfo>
#include <QMimeData>
#include <QStringList>

#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"

namespace pellumar::app {

bool StatusItemDropFilter::isSupported(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QFileInfo file(url.toLocalFile());
  // A folder named "talk.mp4" is stopped here, before the recording test.
  if (file.isDir()) return false;
  // The same recordings the file transcription accepts.
  return FileTranscriptionPreferences::isSupported(url);
}

QList<QUrl> StatusItemDropFilter::recordings(const QList<QUrl>& urls) {
  QList<QUrl> accepted;
  for (const QUrl& url : urls)
    if (isSupported(url)) accepted.append(url);
  return accepted;
}

QList<QUrl> StatusItemDropFilter::recordings(const QMimeData* data) {
  // A missing drop or one without addresses gives an empty list.
  if (!data || !data->hasUrls()) return {};
  return recordings(data->urls());
}

}  // namespace pellumar::app
