#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "pellumar/platform/overlay/PointerZone.h"

namespace pellumar::app {

// What fills a hot zone: it draws nothing and only follows the pointer over the whole zone,
// reporting each entry and exit.
class HotZoneView final : public QObject {
 public:
  explicit HotZoneView(std::unique_ptr<platform::PointerZone> zone, QObject* parent = nullptr);

  std::function<void()> onEnter;
  std::function<void()> onExit;

  platform::PointerZone& zone() { return *zone_; }

 private:
  std::unique_ptr<platform::PointerZone> zone_;
};

}  // namespace pellumar::app
