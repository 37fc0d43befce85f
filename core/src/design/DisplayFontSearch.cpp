/*
 * Lists where the display font file may lie, the installed folder before the build tree, and
 * registers the first one that exists.
 */
#include "pellumar/core/design/DisplayFontSearch.h"

#include <QDir>
#include <QFileInfo>

#include "pellumar/core/design/VornTypography.h"

namespace pellumar::DisplayFontSearch {

QStringList candidates(const QString& installedDataFolder, const QString& buildTreeDataFolder) {
  QStringList paths;
  const QString file = QString::fromLatin1(VornDesign::Typography::displayFontFile);
  for (const QString& folder : {installedDataFolder, buildTreeDataFolder}) {
    if (!folder.isEmpty()) paths.append(QDir(folder).filePath(file));
  }
  return paths;
}

bool registerFirstExisting(const QStringList& candidates, const std::function<bool(const QString& path)>& registerFile) {
  for (const QString& path : candidates) {
    // The first existing file decides: if registering it fails, later candidates are not tried.
    if (QFileInfo(path).isFile()) return registerFile(path);
  }
  return false;
}

}  // namespace pellumar::DisplayFontSearch
