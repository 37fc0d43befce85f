#pragma once

#include <memory>
#include <vector>

#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::platform {

// A tap that tests feed: `send` runs the callback on the calling thread as the event-tap thread
// would, `die` disables it the way a lost connection does.
class FakeEventTap final : public EventTap {
 public:
  FakeEventTap(quint64 mask, std::optional<int> consumableButton, TapCallback callback)
      : mask(mask), consumableButton(consumableButton), callback_(std::move(callback)) {}

  bool isEnabled() const override { return enabled_; }
  void setEnabled(bool enabled) override {
    enabled_ = enabled;
    ++enableCalls;
  }
  void invalidate() override {
    invalidated = true;
    enabled_ = false;
    callback_ = nullptr;
  }

  // The verdict of the callback; `pass` when the tap is disabled or the event is not in the mask.
  TapVerdict send(const TappedEvent& event);
  void die();

  const quint64 mask;
  const std::optional<int> consumableButton;
  bool invalidated = false;
  int enableCalls = 0;

 private:
  TapCallback callback_;
  bool enabled_ = false;
};

class FakeEventTapService final : public EventTapService {
 public:
  bool isTrusted() override { return trusted; }
  Expected<std::shared_ptr<EventTap>, EventTapError> createTap(quint64 mask, std::optional<int> consumableButton,
                                                               TapCallback callback) override;

  // The newest tap that is still alive, or null.
  std::shared_ptr<FakeEventTap> liveTap() const;

  bool trusted = true;
  bool failCreation = false;
  std::vector<std::shared_ptr<FakeEventTap>> taps;
};

// Monitors that tests feed on the main thread.
class FakeEventMonitors final : public EventMonitors {
 public:
  Token addLocalMonitor(quint64 mask, Handler handler) override;
  Token addGlobalMonitor(quint64 mask, Handler handler) override;
  void removeMonitor(Token monitor) override;

  // An event sent to another application reaches the global monitors, one sent to this
  // application the local ones; only monitors whose mask holds its type see it.
  void send(const TappedEvent& event, double eventTime, bool toThisApplication = false);
  std::size_t count() const { return monitors_.size(); }

 private:
  struct Monitor {
    Token token;
    quint64 mask;
    bool local;
    Handler handler;
  };
  std::vector<Monitor> monitors_;
  Token next_ = 0;
};

}  // namespace pellumar::platform
