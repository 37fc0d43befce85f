#pragma once

#include <QPoint>
#include <QSize>

struct wl_display;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace pellumar::testing {

// A pointer device on the compositor's seat, of a connection of the test's own (wlroots' virtual
// pointer): a headless sway has no input device, so its seat has no pointer until one is made.
// Each request waits until the compositor has handled it.
class VirtualPointer {
 public:
  VirtualPointer();
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  // Whether the compositor offers the virtual pointer and made one.
  bool ready() const { return pointer_ != nullptr; }
  // To `at` in the compositor's layout of `extent` (its units).
  bool moveTo(QPoint at, QSize extent);
  // The left button down or up.
  bool press(bool down);

 private:
  bool sent();

  wl_display* display_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  unsigned time_ = 0;
};

}  // namespace pellumar::testing
