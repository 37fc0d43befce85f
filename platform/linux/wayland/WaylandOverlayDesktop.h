#pragma once

#include <QRect>
#include <memory>

#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "pellumar/platform/overlay/PointerZone.h"

// What the overlay gets of a Wayland desktop. The overlay is a frameless window that asks not to
// take the focus (its Qt flags); a layer surface would keep it above every window for sure, but
// Qt 6.4 gives each of its windows the xdg-shell role itself, its shell integrations are private
// API, and a surface takes one role only, so no Qt window can become a layer surface here.
namespace pellumar::platform::wayland {

// The compositor keeps windows where it shows them and tells no client of workspaces or of the
// active window: a shown window counts as on the current desktop and no change is ever told. On
// sway (SWAYSOCK) it first gives the compositor window rules through the process's sway window
// watch (SwayIpcWindowWatch), which sends them without waiting on sway: the overlay's window floats
// on every workspace and is never focused when it maps, which sway would otherwise do.
std::unique_ptr<OverlayDesktop> makeWaylandOverlayDesktop();
// For the overlay as a layer surface: shown is on the workspace in front, and nothing is asked of
// the compositor (no window rules, no placement: the surface's margins place it).
std::unique_ptr<OverlayDesktop> makeLayerSurfaceOverlayDesktop();
// No client may read another's window or process: sway (SWAYSOCK) tells the focused window
// through its IPC, read from the window watch's last tree; elsewhere every answer is "unknown" (none), never a guess from Xwayland's
// windows.
std::unique_ptr<FocusedWindowProbe> makeWaylandFocusedWindowProbe();
// Nothing sees the pointer outside our own windows: a zone that never reports it.
std::unique_ptr<PointerZone> makeWaylandPointerZone(const QRect& geometry);

}  // namespace pellumar::platform::wayland
