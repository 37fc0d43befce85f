/*
 * Connects to the Wayland display, binds a seat and the virtual pointer manager from the registry,
 * and makes one pointer device on that seat. Motion and button events are each closed by a frame
 * and followed by a roundtrip, whose result is what the caller gets. If a step of the setup fails,
 * pointer_ is left null and later requests return false without touching the connection.
 */
#include "VirtualPointer.h"

#include <algorithm>
#include <cstring>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace pellumar::testing {

namespace {

struct Found {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto& found = *static_cast<Found*>(data);
  // The first seat announced is kept; a second one finds found.seat set and is passed over.
  if (!found.seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
    found.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (!found.manager && std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    found.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, std::min(version, 1u)));
  }
}
// Needed though empty: libwayland aborts on an event whose listener entry is null.
void withdrawn(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {announced, withdrawn};

}  // namespace

VirtualPointer::VirtualPointer() {
  display_ = wl_display_connect(nullptr);
  if (!display_) return;
  Found found;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &registryListener, &found);
  // The globals arrive during this roundtrip, so `found`, which lives on the stack, is filled
  // before it is read.
  wl_display_roundtrip(display_);
  wl_registry_destroy(registry);
  seat_ = found.seat;
  manager_ = found.manager;
  if (!seat_ || !manager_) return;
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
  // The seat has a pointer once the compositor has made the device.
  if (!sent()) pointer_ = nullptr;
}

VirtualPointer::~VirtualPointer() {
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (display_) {
    // Lets the compositor handle the destroy requests before the connection closes.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

bool VirtualPointer::moveTo(QPoint at, QSize extent) {
  if (!pointer_) return false;
  // Timestamps rise by 10 per event: a first move carries 10, a press after it 20.
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_ += 10, uint32_t(at.x()), uint32_t(at.y()),
                                          uint32_t(extent.width()), uint32_t(extent.height()));
  zwlr_virtual_pointer_v1_frame(pointer_);
  return sent();
}

bool VirtualPointer::press(bool down) {
  if (!pointer_) return false;
  zwlr_virtual_pointer_v1_button(pointer_, time_ += 10, BTN_LEFT,
                                 down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  return sent();
}

bool VirtualPointer::sent() { return wl_display_roundtrip(display_) >= 0; }

}  // namespace pellumar::testing
