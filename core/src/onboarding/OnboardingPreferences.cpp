/*
 * Decides whether onboarding is still due and records the answer. A stored completionKey settles
 * it; without one, traces of earlier setup in the two stores do.
 */
#include "pellumar/core/onboarding/OnboardingPreferences.h"

namespace pellumar {

namespace OnboardingPreferences {

bool isComplete(const SettingsStore& defaults, const SettingsStore& standardStore) {
  if (defaults.contains(completionKey)) return defaults.boolValue(completionKey).value_or(false);
  // Tested before the earlier setup keys, which could otherwise report completion while a step is
  // stored.
  if (standardStore.contains(stepKey)) return false;
  for (const auto& key : earlierSetupKeys) {
    if (defaults.contains(key)) return true;
  }
  return standardStore.contains(earlierSetupStandardKey);
}

bool shouldPresent(SettingsStore& defaults, const SettingsStore& standardStore) {
  const bool completed = isComplete(defaults, standardStore);
  // Stores the first verdict, so later calls no longer depend on the other keys.
  if (!defaults.contains(completionKey)) defaults.setBool(completionKey, completed);
  return !completed;
}

void complete(SettingsStore& defaults) { defaults.setBool(completionKey, true); }

void reset(SettingsStore& defaults) { defaults.setBool(completionKey, false); }

}  // namespace OnboardingPreferences

}  // namespace pellumar
