// The insertion services for the desktop session this process runs in: the X11 backends in an
// X11 session (and where there is no display at all, so that they say why), the Wayland ones in
// a Wayland session.
#include <QCoreApplication>

#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/insertion/KeyboardLayoutReader.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "portal/PortalKeyboard.h"
#include "qt/QtClipboardPasteboard.h"
#include "session/UnavailableKeyboardSynth.h"
#include "wayland/WaylandInsertion.h"
#include "x11/X11Insertion.h"
#include "xkb/XkbKeyboardLayoutReader.h"

namespace pellumar::platform {

namespace {
bool onWayland() { return currentDesktopSession() == DesktopSessionKind::wayland; }
}  // namespace

std::unique_ptr<KeyboardSynth> makeKeyboardSynth() {
  if (!onWayland()) return x11::makeX11KeyboardSynth();
  auto virtualKeyboard = wayland::openVirtualKeyboardSynth();
  if (virtualKeyboard) return std::move(*virtualKeyboard);
  // GNOME and KDE Plasma keep the virtual keyboard to themselves; their portal types for us.
  return portal::makeSharedRemoteDesktopKeyboardSynth();
}

std::unique_ptr<KeyboardLayoutReader> makeKeyboardLayoutReader() {
  if (!onWayland()) return xkb::makeXkbKeyboardLayoutReader();
  return wayland::makeVirtualKeyboardLayoutReader();
}

// Without data control, Qt's clipboard reaches the desktop's only while a window of ours has the
// focus; a paste into another application then leaves the text there for the user to paste.
std::unique_ptr<Pasteboard> makePasteboard() {
  if (onWayland()) {
    if (auto controlled = wayland::openDataControlPasteboard(wayland::Selection::clipboard)) return std::move(*controlled);
  }
  return qt::makeQtPasteboard();
}

std::unique_ptr<Pasteboard> makePrimarySelection() {
  if (onWayland()) {
    if (auto controlled = wayland::openDataControlPasteboard(wayland::Selection::primary)) return std::move(*controlled);
  }
  return qt::makeQtPrimarySelection();
}

std::unique_ptr<TargetWindow> makeTargetWindow() {
  if (!onWayland()) return x11::makeX11TargetWindow();
  return wayland::makeWaylandTargetWindow();
}

}  // namespace pellumar::platform
