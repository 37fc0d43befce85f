#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pellumar::app {

// An installed application a snippet can be limited to: the identity a dictation records for the
// application it types into, and the name the user knows it by.
struct SnippetAppChoice {
  QString id;
  QString name;

  // The folders of application entries, later ones overriding earlier ones: the system's, the
  // local administrator's, Flatpak's system-wide and per-user exports, then the user's own.
  static QStringList applicationFolders();
  // The applications of `applicationFolders()`.
  static QList<SnippetAppChoice> installed();
  // The applications whose entries stand directly in `folders`, by name. An entry's identity is
  // the window class it declares, else its desktop id without ".desktop"; where two folders hold
  // one identity the later folder's entry counts, and a hidden one takes the application away.
  // Names sort by Unicode code points of their composed forms, so "Zed" comes before "atom".
  static QList<SnippetAppChoice> installed(const QStringList& folders);

  friend bool operator==(const SnippetAppChoice&, const SnippetAppChoice&) = default;
};

}  // namespace pellumar::app
