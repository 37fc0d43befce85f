#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// A keyboard shortcut of the desktop's own that runs a command: what GNOME's keyboard settings
// call a custom shortcut. `binding` is in GNOME's accelerator form ("<Control><Alt>d").
struct DesktopCommandShortcut {
  QString name;
  QString command;
  QString binding;
  friend bool operator==(const DesktopCommandShortcut&, const DesktopCommandShortcut&) = default;
};

enum class GnomeShortcutError {
  // The desktop has no GNOME keyboard settings (another desktop, or GNOME's settings daemon is
  // not installed).
  notGnome,
  // The settings are locked by the administrator.
  locked,
};

// What the user is told when the shortcut could not be added.
QString userMessage(GnomeShortcutError error);

// GNOME's custom shortcuts, through the settings daemon's media-keys schema: the list of
// shortcut paths and a settings object per path. Writing never removes or changes a shortcut of
// the user's own: a shortcut that runs the same command is updated in place, else a new one is
// added under a path of its own.
class GnomeCustomShortcuts {
 public:
  virtual ~GnomeCustomShortcuts() = default;
  // Whether the schema is there to write into.
  virtual bool isAvailable() const = 0;
  // The shortcut that runs `command`, if the user has one.
  virtual std::optional<DesktopCommandShortcut> find(const QString& command) const = 0;
  // Adds or updates the shortcut; answers the settings path it is kept under.
  virtual Expected<QString, GnomeShortcutError> write(const DesktopCommandShortcut& shortcut) = 0;
};

// The user's own GNOME settings (the default GSettings backend and schemas).
std::unique_ptr<GnomeCustomShortcuts> makeGnomeCustomShortcuts();

}  // namespace pellumar::platform
