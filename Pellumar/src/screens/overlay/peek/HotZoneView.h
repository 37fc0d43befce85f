#pragma once

#include <QObject>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/overlay/PointerZone.h"

namespace pellumar::app {

// What fills a hot zone: it draws nothing and only follows the pointer over the whole zone,
// reporting each entry and exit.
class HotZoneView final : public QObject {
 public:
  explicit HotZoneView(std::unique_ptr<platform::PointerZone> zone, QObject* parent = nullptr);

  // Set by the zone's panel as it builds the view.
  RequiredHook<void()> onEnter{"HotZoneView.onEnter"};
  RequiredHook<void()> onExit{"HotZoneView.onExit"};

  platform::PointerZone& zone() { return *zone_; }

 private:
  std::unique_ptr<platform::PointerZone> zone_;
};

}  // namespace pellumar::app
