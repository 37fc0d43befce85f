#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

namespace pellumar::app {

// The recordings a drop on the open tray panel hands to file transcription: the local files, in
// the drop's order, whose extension (in any case) is mp3, m4a, wav, aiff, aif, flac, mp4 or mov.
// Folders and other files are left out; a drop with none of these is refused.
struct StatusItemDropFilter {
  static bool isSupported(const QUrl& url);
  static QList<QUrl> recordings(const QList<QUrl>& urls);
  static QList<QUrl> recordings(const QMimeData* data);
};

}  // namespace pellumar::app
