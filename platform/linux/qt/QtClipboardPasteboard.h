#pragma once

#include <memory>

#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::platform::qt {

// The clipboard of the running Qt GUI application (QClipboard). Needs a QGuiApplication. On
// Wayland it reaches the desktop's clipboard only while a window of ours has the focus.
std::unique_ptr<Pasteboard> makeQtPasteboard();
// Qt's selection clipboard; none where the platform has no such selection.
std::unique_ptr<Pasteboard> makeQtPrimarySelection();

}  // namespace pellumar::platform::qt
