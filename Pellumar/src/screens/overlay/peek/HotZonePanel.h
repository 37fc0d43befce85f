#pragma once

#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "screens/overlay/OverlayGeometry.h"
#include "screens/overlay/peek/HotZoneView.h"

namespace pellumar::app {

// The invisible window over one screen's camera housing: it never becomes active, takes no
// keyboard, is kept out of every window list and passes the pointer's entry and exit on with its
// screen. `frame` is in the overlay's placement space.
class HotZonePanel final {
 public:
  HotZonePanel(const OverlayRect& frame, const OverlayScreen& screen, std::unique_ptr<platform::PointerZone> zone);

  const OverlayRect& frame() const { return frame_; }
  const OverlayScreen& zoneScreen() const { return zoneScreen_; }
  void orderFront() { view_.zone().orderFront(); }
  void orderOut() { view_.zone().orderOut(); }
  platform::PointerZone& pointerZone() { return view_.zone(); }

  // Set by the peek's controller as it builds the zone.
  RequiredHook<void(const OverlayScreen&)> onEnter{"HotZonePanel.onEnter"};
  RequiredHook<void()> onExit{"HotZonePanel.onExit"};

 private:
  OverlayRect frame_;
  OverlayScreen zoneScreen_;
  HotZoneView view_;
};

}  // namespace pellumar::app
