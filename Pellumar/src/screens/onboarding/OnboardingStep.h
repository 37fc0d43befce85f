#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace pellumar::app {

// The steps of the first-run flow, by their stored raw value. The values skip 7, so a step's place
// in the flow is its position in `OnboardingSteps::order`, never its raw value.
enum class OnboardingStep : std::uint8_t {
  welcome = 0,
  permissions = 1,
  shortcut = 2,
  language = 3,
  model = 4,
  formatting = 5,
  hud = 6,
  test = 8,
};

namespace OnboardingSteps {

inline constexpr std::array<OnboardingStep, 8> order{
    OnboardingStep::welcome,  OnboardingStep::permissions, OnboardingStep::shortcut, OnboardingStep::language,
    OnboardingStep::model,    OnboardingStep::formatting,  OnboardingStep::hud,      OnboardingStep::test,
};

int rawValue(OnboardingStep step);
// The step with exactly this raw value, or none.
std::optional<OnboardingStep> fromRawValue(long long rawValue);
// Where a stored value resumes: its step; for a value between two steps that names none, the
// earlier of them, so the user repeats a step rather than skips one; anything else the welcome.
OnboardingStep resumed(std::optional<long long> stored);
// Zero-based place in the flow, which the step counter shows one-based.
int position(OnboardingStep step);
// The step `delta` places further along, held to the first and the last.
OnboardingStep moved(OnboardingStep step, int delta);
bool isAtOrAfter(OnboardingStep step, OnboardingStep other);
QString title(OnboardingStep step);

}  // namespace OnboardingSteps

}  // namespace pellumar::app
