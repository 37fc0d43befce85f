#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "screens/traypanel/StatusItemProgressIcon.h"

namespace pellumar::app {

// When the tray icon is drawn again and with which ring. State changes are folded into at most
// one render every 0.25 s; while the ring turns it moves by an eighth of a turn four times a
// second (one turn in 2 s). During a dictation the icon is the plain one.
class StatusItemIconRender {
 public:
  static constexpr double interval = 0.25;
  static constexpr double phaseStep = 0.125;

  struct State {
    bool working = false;  // a file transcription queued or running
    std::optional<double> activeProgress;
    bool totalKnown = false;
    bool dictating = false;  // listening, capturing or busy
  };
  struct Services {
    RequiredHook<double()> nowSeconds{"StatusItemIconRender::Services.nowSeconds"};
    RequiredHook<State()> state{"StatusItemIconRender::Services.state"};
    // Draws the icon with this ring, or the plain icon without one.
    RequiredHook<void(const std::optional<StatusItemProgressIcon::Ring>&)> show{"StatusItemIconRender::Services.show"};
  };

  StatusItemIconRender(Services services, std::unique_ptr<OneShotTimer> throttle, std::unique_ptr<OneShotTimer> ringTick);

  // Something the icon shows changed.
  void schedule();
  void render();
  double phase() const { return phase_; }

 private:
  void tick();

  Services services_;
  std::unique_ptr<OneShotTimer> throttle_;
  std::unique_ptr<OneShotTimer> ringTick_;
  std::optional<double> lastRender_;
  double phase_ = 0;
};

}  // namespace pellumar::app
