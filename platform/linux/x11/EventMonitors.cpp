#include "pellumar/platform/input/EventMonitors.h"

#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(eventMonitorLog, "EventMonitors")

namespace pellumar::platform {

namespace {

// Under X11 only an event tap (XInput 2.1 raw events) sees the keys that other applications
// get, and without X11 there is nothing to watch: these monitors see nothing. The hold key is
// their only user, so installing them says plainly that it will not work and what would help.
class SilentEventMonitors final : public EventMonitors {
 public:
  Token addLocalMonitor(quint64, Handler) override { return ++next_; }
  Token addGlobalMonitor(quint64, Handler) override {
    qCWarning(eventMonitorLog,
              "The hold key does nothing in this session: it needs an X11 session whose X server offers the "
              "X Input extension 2.1 or newer, and none could be used (a Wayland session, no display, or an "
              "older X server). Log in to an X11 (Xorg) session to use the hold key, or start dictation with "
              "the keyboard shortcut instead.");
    return ++next_;
  }
  void removeMonitor(Token) override {}

 private:
  Token next_ = 0;
};

}  // namespace

std::shared_ptr<EventMonitors> makeEventMonitors() { return std::make_shared<SilentEventMonitors>(); }

}  // namespace pellumar::platform
