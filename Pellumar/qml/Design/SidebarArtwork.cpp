/*
 * Indexes the page icons' image files by icon and scale once, then answers each lookup from that
 * map.
 */
#include "SidebarArtwork.h"

#include <QDir>
#include <QImageReader>

namespace pellumar::design {

SidebarArtwork::SidebarArtwork(const QStringList& dataFolders) {
  for (const QString& dataFolder : dataFolders) {
    const QDir folder(QDir(dataFolder).filePath(QString::fromLatin1(SidebarIcons::artworkFolder)));
    if (!folder.exists()) continue;
    for (SidebarIcon icon : SidebarIcons::allCases()) {
      const QStringList names = SidebarIcons::artworkFileNames(icon);
      for (int index = 0; index < names.size(); ++index) {
        const QString path = folder.filePath(names.at(index));
        QImageReader reader(path);
        // The file names come in scale order, so index 0 is scale 1. An unreadable file leaves a
        // gap, not an entry.
        if (reader.canRead() && reader.size().isValid()) files_[icon][index + 1] = path;
      }
    }
    // The first folder that exists ends the search, even when nothing in it was readable.
    return;
  }
}

// The folders of the first call count; those of later calls are ignored.
const SidebarArtwork& SidebarArtwork::shared(const QStringList& dataFolders) {
  static const SidebarArtwork artwork(dataFolders);
  return artwork;
}

QUrl SidebarArtwork::imageFor(const QString& rawValue, double devicePixelRatio) const {
  const auto icon = SidebarIcons::fromString(rawValue);
  if (!icon) return {};
  const auto found = files_.find(*icon);
  if (found == files_.end() || found->second.empty()) return {};
  // The map runs in ascending scale: with 1, 2 and 3 present, a ratio of 1.5 takes 2, and a ratio
  // of 4 falls through to the last, 3.
  for (const auto& [scale, path] : found->second) {
    if (scale >= devicePixelRatio) return QUrl::fromLocalFile(path);
  }
  return QUrl::fromLocalFile(found->second.rbegin()->second);
}

}  // namespace pellumar::design
