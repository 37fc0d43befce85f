#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace pellumar::platform {

// An installed application as its desktop entry describes it.
struct DesktopApplication {
  // The entry's Name in the user's language.
  QString name;
  // The entry's Icon: a theme icon name, or an absolute file path; empty when it has none.
  QString icon;
  friend bool operator==(const DesktopApplication&, const DesktopApplication&) = default;
};

// An application a user can pick from a list of what is installed.
struct InstalledApplication {
  // What a dictation records for the application's windows: the class its entry writes
  // (StartupWMClass, "Gnome-terminal"), else the desktop id without ".desktop" ("org.example.Writer").
  QString id;
  DesktopApplication entry;
  friend bool operator==(const InstalledApplication&, const InstalledApplication&) = default;
};

// The desktop entries (XDG .desktop files) of the installed applications, found by the identity
// a dictation records for its target window (its WM_CLASS), or listed for a user to choose from.
class DesktopApplications {
 public:
  virtual ~DesktopApplications() = default;
  // The entry whose StartupWMClass, file name or executable matches the identity (ignoring
  // case); none when no entry does.
  virtual std::optional<DesktopApplication> find(const QString& applicationId) const = 0;
  // Every application a menu would show, once per desktop id (the first data directory's entry
  // wins), by name: entries marked Hidden or NoDisplay are left out.
  virtual std::vector<InstalledApplication> installed() const = 0;
  // Every name the windows of the application chosen under `id` (an `InstalledApplication.id`, or
  // the desktop id without ".desktop" that earlier choices recorded) may go by, lower-cased: the
  // entry's StartupWMClass, its desktop id and that id's last dotted part, and its program's file
  // name, as X11 window classes and Wayland programs name it; empty when no entry has that id.
  virtual QStringList windowNames(const QString& id) const = 0;
};

// A desktop id without its ".desktop" suffix; any other text of the id is kept as it is.
QString applicationIdOfDesktopId(const QString& desktopId);
// One application entry file directly in an applications folder, for lists the user chooses from.
struct DesktopEntryListing {
  // The file name, ".desktop" included ("org.gnome.TextEditor.desktop").
  QString desktopId;
  QString name;
  QString icon;
  // StartupWMClass as the entry writes it: the window class its windows carry; empty when none.
  QString windowClass;
  // Hidden or NoDisplay: the entry asks not to be offered.
  bool hidden = false;
  friend bool operator==(const DesktopEntryListing&, const DesktopEntryListing&) = default;
};

// The application entries of one folder, in listing order, without entering subfolders; a folder
// that cannot be read lists nothing.
QList<DesktopEntryListing> listDesktopEntries(const QString& applicationsFolder);

// When the entries are read. A desktop holds hundreds of entry files, so the application's own
// catalogue starts reading them on a thread of its own as it is made, and the settings window,
// tray and dictations that ask later find them read; a call made while the reading runs waits for
// it rather than reading again.
enum class DesktopEntryReading { atFirstQuestion, inBackgroundNow };

// The entries in the "applications" folders of the XDG data directories (XDG_DATA_HOME, then
// XDG_DATA_DIRS), read through GIO, starting now in the background. One catalogue for everything
// in the process that asks (the window's pages, the tray, the insertion rules, the snippets'
// applications) while any of them holds it, so the files are read once, not once for each.
std::shared_ptr<const DesktopApplications> sharedDesktopApplications();
// The same over the given data directories, in order of precedence.
std::unique_ptr<DesktopApplications> makeDesktopApplications(const QStringList& dataDirectories, DesktopEntryReading reading);

}  // namespace pellumar::platform
