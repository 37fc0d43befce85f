#pragma once

#include <memory>

#include "shell/DictationLinkHandler.h"
#include "shell/lifecycle/ApplicationTermination.h"
#include "shell/settings/LiveSettings.h"

namespace pellumar::app {

// The links and commands from outside, the settings files watched while the application runs, the
// launch's progress and the bounded clean-up at quit.
// PellumarApplication holds it; its assembly and wiring files fill it.
struct LifecycleArea {
  // The controller's side of the links (PellumarApplication::LinkControls).
  std::unique_ptr<DictationLinkControls> linkControls_;
  std::unique_ptr<DictationLinkHandler> links_;
  bool windowAskedForDuringLaunch_ = false;
  std::unique_ptr<ApplicationTermination> termination_;
  std::unique_ptr<LiveSettings> liveSettings_;
  bool launchSetupComplete_ = false;
};

}  // namespace pellumar::app
