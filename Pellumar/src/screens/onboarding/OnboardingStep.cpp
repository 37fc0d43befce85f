#include "screens/onboarding/OnboardingStep.h"

#include <QCoreApplication>
#include <algorithm>

namespace pellumar::app::OnboardingSteps {

int rawValue(OnboardingStep step) { return static_cast<int>(step); }

std::optional<OnboardingStep> fromRawValue(long long value) {
  for (OnboardingStep step : order) {
    if (rawValue(step) == value) return step;
  }
  return std::nullopt;
}

OnboardingStep resumed(std::optional<long long> stored) {
  if (!stored) return OnboardingStep::welcome;
  if (const auto step = fromRawValue(*stored)) return *step;
  if (*stored < rawValue(order.front()) || *stored > rawValue(order.back())) return OnboardingStep::welcome;
  OnboardingStep earlier = order.front();
  for (OnboardingStep step : order) {
    if (rawValue(step) < *stored) earlier = step;
  }
  return earlier;
}

int position(OnboardingStep step) {
  return static_cast<int>(std::find(order.begin(), order.end(), step) - order.begin());
}

OnboardingStep moved(OnboardingStep step, int delta) {
  const int target = std::clamp(position(step) + delta, 0, static_cast<int>(order.size()) - 1);
  return order[static_cast<size_t>(target)];
}

bool isAtOrAfter(OnboardingStep step, OnboardingStep other) { return position(step) >= position(other); }

QString title(OnboardingStep step) {
  switch (step) {
    case OnboardingStep::welcome: return QCoreApplication::translate("OnboardingScreen", "Welcome");
    case OnboardingStep::permissions: return QCoreApplication::translate("OnboardingScreen", "Permissions");
    case OnboardingStep::shortcut: return QCoreApplication::translate("OnboardingScreen", "Shortcuts");
    case OnboardingStep::language: return QCoreApplication::translate("OnboardingScreen", "Language");
    case OnboardingStep::model: return QCoreApplication::translate("OnboardingScreen", "Engine");
    case OnboardingStep::formatting: return QCoreApplication::translate("OnboardingScreen", "Formatting");
    case OnboardingStep::hud: return QCoreApplication::translate("OnboardingScreen", "Recording HUD");
    case OnboardingStep::test: return QCoreApplication::translate("OnboardingScreen", "Try it");
  }
  return {};
}

}  // namespace pellumar::app::OnboardingSteps
