/*
 * Sorts each dictation, as it begins, into ordinary, refused or tagged as the first-run test. The
 * window checks come first, then the prepared engine and language are compared with the saved
 * settings and the engine registry, and only a full match begins a test.
 */
#include "screens/onboarding/OnboardingDictationBridge.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"

PELLUMAR_LOG_CATEGORY(firstRunBridgeLog, "FirstRun")

namespace pellumar::app {

OnboardingDictationBridge::OnboardingDictationBridge(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

bool OnboardingDictationBridge::preparedEngineIsTheSavedChoice() const {
  const auto& onboarding = services_.onboarding;
  const auto refused = [](const char* why) {
    qCInfo(firstRunBridgeLog, "The first-run test waits for its engine: %s", why);
    return false;
  };
  if (!onboarding.preparedEngineID() || !onboarding.preparedProfile()) return refused("nothing is prepared");
  // Settings are loaded afresh on each call, so a language or engine changed after the preparation
  // refuses the test until the new choice is prepared.
  const LanguageProfile saved = LanguagePreferences::load(services_.defaults);
  if (*onboarding.preparedProfile() != saved) return refused("it was prepared for another language");
  if (SelectedEnginePreferences::load(saved, services_.defaults) != onboarding.preparedEngineID())
    return refused("another engine is selected");
  const auto registry = services_.engines.engineRegistry();
  if (!registry || registry->preferredEngine(saved, onboarding.preparedEngineID()) == nullptr)
    return refused("the engines do not hold it");
  return true;
}

OnboardingTestStart OnboardingDictationBridge::beginDictation() {
  auto& onboarding = services_.onboarding;
  // Without the visible test or this application in front, dictation stays ordinary even when
  // nothing is prepared, and no test error is reported.
  if (!onboarding.isTestVisible() || !services_.isOwnApplicationFrontmost()) return OnboardingTestStart::ordinary();
  if (!preparedEngineIsTheSavedChoice()) {
    onboarding.reportTestError(tr("Prepare your selected speech engine before trying dictation."));
    return OnboardingTestStart::refusedStart();
  }
  return OnboardingTestStart::tagged(onboarding.beginTest());
}

}  // namespace pellumar::app
