#pragma once

#include <QRect>
#include <memory>

#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "pellumar/platform/overlay/PointerZone.h"

// The X11 backends of the overlay's services, which the session's dispatch hands out.
namespace pellumar::platform::x11 {

std::unique_ptr<OverlayDesktop> makeX11OverlayDesktop();
std::unique_ptr<FocusedWindowProbe> makeX11FocusedWindowProbe();
std::unique_ptr<PointerZone> makeX11PointerZone(const QRect& geometry);

}  // namespace pellumar::platform::x11
