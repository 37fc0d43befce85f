#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "pellumar/core/audio/MicrophoneSelection.h"

namespace pellumar::app {

// What each tile of the microphone grid says: the system-default tile first, then one per
// device in the catalogue's order.
namespace MicrophoneTiles {

// "headphones" for a name that says so in any letter case, else "mic".
QString deviceIcon(const QString& deviceName);
// The first rule that holds: disconnected, used by another application, the desktop's default
// input, connected.
QString detail(const MicrophoneDevice& device);
QString systemDefaultName();

// One map per tile: id (empty for the system default), icon, name, detail, selected, enabled,
// useTitle, useIcon, useAccessibleName, glyphHint. No tile is selected when the chosen device is
// not in the list.
QVariantList rows(const std::vector<MicrophoneDevice>& devices, const std::optional<QString>& selectedUID);

// The tiles' names, the system default's first, as the name height measures them.
QStringList labels(const std::vector<MicrophoneDevice>& devices);

}  // namespace MicrophoneTiles

}  // namespace pellumar::app
