/*
 * Builds the list of applications a snippet can be limited to from the desktop entries in a series
 * of folders. Entries are merged by identity in folder order, then sorted by name for display.
 */
#include "screens/snippets/SnippetAppChoice.h"

#include <QDir>
#include <QMap>
#include <QStandardPaths>
#include <algorithm>
#include <QList>

#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::app {

QStringList SnippetAppChoice::applicationFolders() {
  const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return {
      QStringLiteral("/usr/share/applications"),
      QStringLiteral("/usr/local/share/applications"),
      QStringLiteral("/var/lib/flatpak/exports/share/applications"),
      QDir(userData).filePath(QStringLiteral("flatpak/exports/share/applications")),
      QDir(userData).filePath(QStringLiteral("applications")),
  };
}

QList<SnippetAppChoice> SnippetAppChoice::installed() { return installed(applicationFolders()); }

QList<SnippetAppChoice> SnippetAppChoice::installed(const QStringList& folders) {
  // Keyed by identity, so a later insert replaces the name from an earlier folder.
  QMap<QString, QString> names;
  for (const QString& folder : folders) {
    for (const platform::DesktopEntryListing& entry : platform::listDesktopEntries(folder)) {
      // Dictation knows the application by its windows' class; an entry that names none is known
      // by its desktop id, which is what many applications set as their class.
      QString id = entry.windowClass;
      if (id.isEmpty()) id = entry.desktopId.chopped(QStringLiteral(".desktop").size());
      if (entry.hidden) {
        // Removes only what was read so far; a visible entry in a later folder brings the
        // application back.
        names.remove(id);
      } else {
        names.insert(id, entry.name);
      }
    }
  }
  QList<SnippetAppChoice> choices;
  for (auto it = names.cbegin(); it != names.cend(); ++it) choices.append({it.key(), it.value()});
  // The map yields its entries in id order and the sort is stable, so applications with equal
  // names stay ordered by id. Comparing UCS-4 keeps code point order, which UTF-16 units would
  // break for characters beyond the basic plane.
  std::stable_sort(choices.begin(), choices.end(), [](const SnippetAppChoice& a, const SnippetAppChoice& b) {
    return a.name.normalized(QString::NormalizationForm_C).toUcs4() <
           b.name.normalized(QString::NormalizationForm_C).toUcs4();
  });
  return choices;
}

}  // namespace pellumar::app
