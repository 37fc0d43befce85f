#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/trigger/HotKeyConfiguration.h"

namespace pellumar::app {

// A shortcut of ours in the forms a desktop's own keyboard settings take. Nothing for a key those
// settings have no name for here; the user then picks the keys in the desktop's settings.
namespace DesktopShortcutBinding {
// The command every desktop's shortcut runs: it opens our dictation link through the scheme
// handler the application installs.
inline const QString toggleCommand = QStringLiteral("xdg-open pellumar://toggle");

// GNOME's accelerator form: "<Control><Alt>space".
std::optional<QString> gnomeAccelerator(const HotKeyConfiguration& shortcut);
// A sway configuration line: "bindsym Ctrl+Mod1+space exec xdg-open pellumar://toggle".
std::optional<QString> swayBindsym(const HotKeyConfiguration& shortcut);
// The form a GlobalShortcuts portal's preferred trigger takes: "CTRL+ALT+space".
std::optional<QString> portalTrigger(const HotKeyConfiguration& shortcut);
}  // namespace DesktopShortcutBinding

}  // namespace pellumar::app
