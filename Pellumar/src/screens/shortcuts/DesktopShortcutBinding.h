#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/trigger/HotKeyConfiguration.h"

namespace pellumar::app {

// A shortcut of ours in the forms a desktop's own keyboard settings take. Nothing for a key those
// settings have no name for here; the user then picks the keys in the desktop's settings.
namespace DesktopShortcutBinding {
// The command every desktop's shortcut runs: the command-line program hands the action to the
// running application over its own socket, which works while dictation links are off (any web
// page can open a link, so they stay off until the user turns them on).
inline const QString toggleCommand = QStringLiteral("pellumar toggle");

// GNOME's accelerator form: "<Control><Alt>space".
std::optional<QString> gnomeAccelerator(const HotKeyConfiguration& shortcut);
// A sway configuration line: "bindsym Ctrl+Mod1+space exec pellumar toggle".
std::optional<QString> swayBindsym(const HotKeyConfiguration& shortcut);
// The form a GlobalShortcuts portal's preferred trigger takes: "CTRL+ALT+space".
std::optional<QString> portalTrigger(const HotKeyConfiguration& shortcut);
}  // namespace DesktopShortcutBinding

}  // namespace pellumar::app
