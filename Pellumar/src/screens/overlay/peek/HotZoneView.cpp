/*
 * Owns the zone and turns its signals into hook calls; the hooks are read at each signal, so they
 * can be set after construction.
 */
#include "screens/overlay/peek/HotZoneView.h"

namespace pellumar::app {

HotZoneView::HotZoneView(std::unique_ptr<platform::PointerZone> zone, QObject* parent)
    : QObject(parent), zone_(std::move(zone)) {
  connect(zone_.get(), &platform::PointerZone::entered, this, [this] { onEnter(); });
  connect(zone_.get(), &platform::PointerZone::exited, this, [this] { onExit(); });
}

}  // namespace pellumar::app
