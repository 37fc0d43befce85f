#pragma once

#include "pellumar/testing/InertHooks.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app::settingstest {

// The settings model's callbacks for a test that exercises none of them: no language can be
// used or changed, no dictation runs, no engine is ready and nothing is applied.
inline SettingsViewModel::Callbacks inertCallbacks() {
  SettingsViewModel::Callbacks callbacks;
  pellumar::testing::setInert(callbacks.applyHoldToDictate, callbacks.applyMouseTrigger, callbacks.canUseLanguage,
                              callbacks.languageRotationChanged, callbacks.applyVornBarPreference,
                              callbacks.applyLanguageProfile, callbacks.isDictationActive, callbacks.isSpeechEngineReady);
  return callbacks;
}

}  // namespace pellumar::app::settingstest
