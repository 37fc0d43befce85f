/*
 * Joins one pointer zone to its screen: the view's plain entry gains the screen here, the exit
 * passes on unchanged.
 */
#include "screens/overlay/peek/HotZonePanel.h"

namespace pellumar::app {

HotZonePanel::HotZonePanel(const OverlayRect& frame, const OverlayScreen& screen,
                           std::unique_ptr<platform::PointerZone> zone)
    : frame_(frame), zoneScreen_(screen), view_(std::move(zone)) {
  view_.onEnter = [this] { onEnter(zoneScreen_); };
  view_.onExit = [this] { onExit(); };
}

}  // namespace pellumar::app
