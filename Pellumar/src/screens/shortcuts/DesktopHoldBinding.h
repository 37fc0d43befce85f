#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "pellumar/core/trigger/HoldKeyChoice.h"

namespace pellumar::app {

// The hold key where the desktop keeps keys to itself: its name for the desktop's shortcut (the
// GlobalShortcuts portal) and, for sway, the pair of configuration lines that start a dictation
// as the key goes down and stop it as it comes up.
namespace DesktopHoldBinding {
// The commands the pair runs: they reach the running application over its own socket.
inline const QString startCommand = QStringLiteral("pellumar start");
inline const QString stopCommand = QStringLiteral("pellumar stop");
inline const QString cancelCommand = QStringLiteral("pellumar cancel");

// The key's X keysym name, as sway's bindsym and the portal's triggers take it ("Control_R").
// Nothing for Fn, which no desktop here hands on.
std::optional<QString> keysymName(HoldKeyChoice key);
// "bindsym --no-repeat Control_R exec pellumar start" and "bindsym --release Control_R exec pellumar stop".
std::optional<QStringList> swayLines(HoldKeyChoice key);
}  // namespace DesktopHoldBinding

}  // namespace pellumar::app
