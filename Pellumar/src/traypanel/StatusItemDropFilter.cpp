/*
 * Picks the audio and video files out of dropped URLs by their extension, keeping their order.
 */
#include "traypanel/StatusItemDropFilter.h"

#include <QFileInfo>
#include <QMimeData>
#include <QStringList>

namespace pellumar::app {

bool StatusItemDropFilter::isSupported(const QUrl& url) {
  static const QStringList extensions{QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"),
                                      QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("flac"),
                                      QStringLiteral("mp4"), QStringLiteral("mov")};
  // Web addresses and folders fail. The file need not exist, as its content is not looked at.
  if (!url.isLocalFile()) return false;
  const QFileInfo file(url.toLocalFile());
  if (file.isDir()) return false;
  // Only the part after the last dot counts, in any case: "Talk.MP3" passes, "talk.mp3.txt" does
  // not.
  return extensions.contains(file.suffix().toLower());
}

QList<QUrl> StatusItemDropFilter::recordings(const QList<QUrl>& urls) {
  QList<QUrl> accepted;
  for (const QUrl& url : urls)
    if (isSupported(url)) accepted.append(url);
  return accepted;
}

QList<QUrl> StatusItemDropFilter::recordings(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  return recordings(data->urls());
}

}  // namespace pellumar::app
