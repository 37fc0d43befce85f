/*
 * Registers the display font at the first call and keeps the answer, a failure included, for the
 * rest of the process.
 */
#include "DisplayFont.h"

#include <QFontDatabase>

#include "pellumar/core/design/DisplayFontSearch.h"

namespace pellumar::design::DisplayFont {

bool registered(const QStringList& dataFolders) {
  static const bool flag = [&] {
    // value() gives an empty string for a folder the list lacks, where at() would need the index
    // to exist.
    return DisplayFontSearch::registerFirstExisting(
        DisplayFontSearch::candidates(dataFolders.value(0), dataFolders.value(1)), [](const QString& path) { return QFontDatabase::addApplicationFont(path) >= 0; });
  }();
  return flag;
}

}  // namespace pellumar::design::DisplayFont
