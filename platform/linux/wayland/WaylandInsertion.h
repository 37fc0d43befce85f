#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/KeyboardLayoutReader.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"

// The Wayland backends of the insertion services, which the session's dispatch hands out. Each
// opens a connection of its own to the compositor named by WAYLAND_DISPLAY.
namespace pellumar::platform::wayland {

// Typing through the compositor's virtual keyboard (wlroots desktops), with a keymap of our own;
// the error says why the compositor offers none.
Expected<std::unique_ptr<KeyboardSynth>, QString> openVirtualKeyboardSynth();
// The layout the virtual keyboard types with: the keys of its keymap, which the focused
// application reads while our keys come.
std::unique_ptr<KeyboardLayoutReader> makeVirtualKeyboardLayoutReader();

enum class Selection { clipboard, primary };
// The seat's clipboard (or primary selection) through the data-control protocol, usable with no
// window of ours in front; the error says why the compositor offers none.
Expected<std::unique_ptr<Pasteboard>, QString> openDataControlPasteboard(Selection selection);
// The seat's clipboard text through data control, on a compositor connection of its own made for
// each read; the error says why the compositor offers no data control.
Expected<std::unique_ptr<CopiedTextReader>, QString> openDataControlCopiedTextReader();

// The focused window as the compositor tells it (sway's IPC where SWAYSOCK names it), and the
// application of a process from what it runs; nothing where the desktop does not say.
std::unique_ptr<TargetWindow> makeWaylandTargetWindow();

}  // namespace pellumar::platform::wayland
