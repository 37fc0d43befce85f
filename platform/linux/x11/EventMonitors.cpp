#include "pellumar/platform/input/EventMonitors.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <map>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(eventMonitorLog, "EventMonitors")

namespace pellumar::platform {

namespace {

double secondsSinceStart() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Under X11 the input that other applications get is seen only through raw input events (the X
// Input extension 2.1), which an event tap receives on its own thread. A global monitor is such
// a tap that only watches, with its events handed to the main thread. The application's own
// windows get their input through Qt, so the local monitors see nothing here. Without X11 no
// tap can be made: the monitor installs, stays silent and says why.
class TapEventMonitors final : public EventMonitors {
 public:
  explicit TapEventMonitors(std::shared_ptr<EventTapService> taps) : taps_(std::move(taps)) {}

  ~TapEventMonitors() override {
    for (auto& [token, monitor] : monitors_) monitor.tap->invalidate();
  }

  Token addLocalMonitor(quint64, Handler) override { return ++next_; }

  Token addGlobalMonitor(quint64 mask, Handler handler) override {
    const Token token = ++next_;
    // The handler lives on the main thread and goes when the monitor is removed; an event on its
    // way there finds it gone.
    auto target = std::make_shared<Handler>(std::move(handler));
    std::weak_ptr<Handler> weakTarget = target;
    QPointer<QCoreApplication> application(QCoreApplication::instance());
    auto tap = taps_->createTap(mask, std::nullopt, [weakTarget, application](const TappedEvent& event) {
      if (!application) return TapVerdict::pass;
      const double at = secondsSinceStart();
      QMetaObject::invokeMethod(
          application.data(),
          [weakTarget, event, at] {
            if (auto handler = weakTarget.lock(); handler && *handler) (*handler)(event, at);
          },
          Qt::QueuedConnection);
      return TapVerdict::pass;
    });
    if (!tap) {
      qCWarning(eventMonitorLog,
                "Clicks and keys in other applications cannot be watched in this session (%s): the hold key does "
                "nothing, and the tray panel closes on a click elsewhere only when that click moves the keyboard "
                "focus. Both need an X11 session whose X server offers the X Input extension 2.1 or newer. Log in "
                "to an X11 (Xorg) session, or start dictation with the keyboard shortcut instead.",
                qUtf8Printable(tap.error().message));
      return token;
    }
    (*tap)->setEnabled(true);
    monitors_.emplace(token, Monitor{*tap, std::move(target)});
    return token;
  }

  void removeMonitor(Token token) override {
    const auto found = monitors_.find(token);
    if (found == monitors_.end()) return;
    found->second.tap->invalidate();
    monitors_.erase(found);
  }

 private:
  struct Monitor {
    std::shared_ptr<EventTap> tap;
    std::shared_ptr<Handler> handler;
  };

  std::shared_ptr<EventTapService> taps_;
  std::map<Token, Monitor> monitors_;
  Token next_ = 0;
};

}  // namespace

std::shared_ptr<EventMonitors> makeEventMonitors() { return std::make_shared<TapEventMonitors>(makeEventTapService()); }

}  // namespace pellumar::platform
