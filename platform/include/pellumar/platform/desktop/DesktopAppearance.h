#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>

namespace pellumar::platform {

// The desktop's preference between a light and a dark look, as the freedesktop appearance portal
// names it: 0 no preference, 1 dark, 2 light.
enum class DesktopColorScheme { noPreference, dark, light };

// What the desktop prefers, and its changes while the application runs. Lives on the main thread,
// whose event loop delivers the changes.
class DesktopAppearance : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual DesktopColorScheme colorScheme() const = 0;

 Q_SIGNALS:
  void colorSchemeChanged(DesktopColorScheme colorScheme);
};

// What each source of the preference says, and the one that speaks for the desktop.
namespace DesktopColorSchemeReading {

// The portal's "color-scheme" of "org.freedesktop.appearance"; an unknown number is no preference.
DesktopColorScheme fromPortal(quint32 value);

// GNOME's "color-scheme" ("prefer-dark", "prefer-light", "default") of org.gnome.desktop.interface,
// and its "gtk-theme": with no preference named, a theme whose name ends in "-dark" is dark and any
// other theme light, GNOME's own look being light.
DesktopColorScheme fromGnome(const QString& colorScheme, const QString& gtkTheme);

// KDE's kdeglobals: the window background of its [Colors:Window] group ("r,g,b") tells dark from
// light; without one, the name of the [General] group's ColorScheme ("BreezeDark"). Nothing
// readable is no preference.
DesktopColorScheme fromKdeGlobals(const QString& contents);

// The first source, in the order given, that prefers one look; a missing source is none.
DesktopColorScheme chosen(std::initializer_list<std::optional<DesktopColorScheme>> sources);

// Whether XDG_CURRENT_DESKTOP ("KDE", "ubuntu:GNOME") names KDE, whose own setting then comes
// before GNOME's (GNOME's settings are often installed where KDE runs, and left at their defaults).
bool isKdeSession(const QString& currentDesktop);

}  // namespace DesktopColorSchemeReading

// The desktop's preference through the appearance portal on the session bus (followed by its
// SettingChanged signal), then GNOME's settings and KDE's kdeglobals (KDE's first in a KDE
// session), each followed as it changes.
std::unique_ptr<DesktopAppearance> makeDesktopAppearance();

}  // namespace pellumar::platform
