#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

#include "pellumar/platform/input/EventTap.h"

namespace pellumar::platform {

// The application's own event monitors, the hold key's fallback when no tap can be made: they see
// input on the main thread, never consume it and never tell our own posted events apart.
class EventMonitors {
 public:
  using Handler = std::function<void(const TappedEvent&, double eventTime)>;
  using Token = quint64;
  virtual ~EventMonitors() = default;
  // Events sent to this application.
  virtual Token addLocalMonitor(quint64 mask, Handler handler) = 0;
  // Events sent to other applications.
  virtual Token addGlobalMonitor(quint64 mask, Handler handler) = 0;
  virtual void removeMonitor(Token monitor) = 0;
};

// Without X11 the desktop offers no event that the monitors could see; they install and stay
// silent, and the services say why.
std::shared_ptr<EventMonitors> makeEventMonitors();

}  // namespace pellumar::platform
