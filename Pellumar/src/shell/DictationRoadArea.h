#pragma once

#include <memory>

#include "flow/dictation/controller/DictationController.h"
#include "flow/dictation/target/FocusedFieldSource.h"
#include "pellumar/platform/accessibility/FocusedFieldReader.h"
#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "shell/dictation/DictationPipeline.h"
#include "shell/dictation/LanguageSwitcher.h"
#include "shell/triggers/HoldTriggers.h"
#include "shell/triggers/ReviewAndCancelKeys.h"
#include "shell/triggers/ShortcutWiring.h"

namespace pellumar::app {

// What a dictation passes through, from the focused field to the pipeline that completes it, and
// the shortcuts and hold triggers that start one (shell/assembly/DictationRoadAssembly.cpp,
// shell/assembly/TriggerAssembly.cpp).
// PellumarApplication holds it; its assembly and wiring files fill it.
struct DictationRoadArea {
  std::unique_ptr<platform::FocusedFieldReader> fieldReader_;
  std::unique_ptr<FocusedFieldSource> fields_;
  std::unique_ptr<DictationController> controller_;
  std::unique_ptr<DictationPipeline> pipeline_;
  std::unique_ptr<ReviewAndCancelKeys> reviewAndCancelKeys_;
  std::unique_ptr<LanguageSwitcher> languages_;
  std::shared_ptr<platform::GlobalHotKeys> hotKeys_;
  std::unique_ptr<ShortcutWiring> shortcuts_;
  std::unique_ptr<HoldTriggers> holdTriggers_;
  // The Shortcuts screen's model (it outlives the window that shows it); a mouse-button capture
  // watches the desktop with its own tap.
  std::shared_ptr<platform::EventTapService> captureTaps_;
  // The tray panel's watch of presses in other windows; shared with the hold triggers.
  std::shared_ptr<platform::EventMonitors> eventMonitors_;
};

}  // namespace pellumar::app
