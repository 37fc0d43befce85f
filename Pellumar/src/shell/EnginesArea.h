#pragma once

#include <memory>

#include "flow/engine/SpeechEngineHost.h"
#include "flow/longdictation/LongDictationHost.h"
#include "flow/textmodel/DictationTextModels.h"
#include "flow/textmodel/TextModelWarmUp.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/onboarding/OnboardingDictationBridge.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "shell/dictation/EngineHostForDictation.h"

namespace pellumar::app {

// The text models, the speech engines, the long dictation and the one model manager with the
// first-run state over it (shell/assembly/TextModelAssembly.cpp, shell/assembly/EngineAssembly.cpp): before the road
// that decodes with them.
// PellumarApplication holds it; its assembly and wiring files fill it.
struct EnginesArea {
  std::shared_ptr<const DictationTextModels> textModels_;
  // Loads the text model while a Polished dictation is spoken; shared with the controller's hook.
  std::shared_ptr<TextModelWarmUp> textModelWarmUp_;
  std::unique_ptr<SpeechEngineHost> engineHost_;
  std::unique_ptr<EngineHostForDictation> engines_;
  std::unique_ptr<LongDictationHost> longDictation_;
  std::unique_ptr<ModelManagerViewModel> modelManager_;
  std::unique_ptr<OnboardingViewModel> onboarding_;
  std::unique_ptr<OnboardingDictationBridge> onboardingBridge_;
};

}  // namespace pellumar::app
