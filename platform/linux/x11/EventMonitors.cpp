#include "pellumar/platform/input/EventMonitors.h"

namespace pellumar::platform {

namespace {

// Under X11 the event taps see everything the monitors could, and without X11 there is nothing
// to watch; the fallback therefore installs and stays silent.
class SilentEventMonitors final : public EventMonitors {
 public:
  Token addLocalMonitor(quint64, Handler) override { return ++next_; }
  Token addGlobalMonitor(quint64, Handler) override { return ++next_; }
  void removeMonitor(Token) override {}

 private:
  Token next_ = 0;
};

}  // namespace

std::shared_ptr<EventMonitors> makeEventMonitors() { return std::make_shared<SilentEventMonitors>(); }

}  // namespace pellumar::platform
