#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <map>

#include "pellumar/core/design/SidebarIcon.h"

namespace pellumar::design {

// The page icons' artwork: for each icon, the readable PNG files of its 1×, 2× and 3× scales
// found in "SidebarIcons" of the first data folder that has the folder. Loaded once; artwork
// added while the application runs is not picked up.
class SidebarArtwork {
 public:
  explicit SidebarArtwork(const QStringList& dataFolders);

  static const SidebarArtwork& shared(const QStringList& dataFolders);

  // The file to draw at `devicePixelRatio`: the smallest scale at least that fine, else the
  // finest there is; empty when the icon has no readable file.
  QUrl imageFor(const QString& rawValue, double devicePixelRatio) const;

 private:
  // Scale (1, 2, 3) to file, per icon.
  std::map<SidebarIcon, std::map<int, QString>> files_;
};

}  // namespace pellumar::design
