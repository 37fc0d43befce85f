#pragma once

#include <cmath>
#include <numbers>

// How controls animate a change: a critically damped spring, or under the desktop's reduce-motion
// setting a short ease-out.
namespace pellumar::VornMotion {

// Presses, focus and switches.
inline constexpr double controlResponse = 0.28;
inline constexpr double reducedControlDuration = 0.12;
// The tab strip and the progress bar.
inline constexpr double glideResponse = 0.35;
inline constexpr double reducedGlideDuration = 0.16;

// The share of the way a critically damped spring (damping fraction 1) has travelled from rest
// at `progress` of its response (0 to 1), scaled so that it arrives exactly at 1: the spring
// has settled to within 1.4 % of its target by then.
inline double springProgress(double progress) {
  if (progress <= 0) return 0;
  if (progress >= 1) return 1;
  const auto travelled = [](double u) { return 1 - (1 + u) * std::exp(-u); };
  const double omega = 2 * std::numbers::pi;
  return travelled(omega * progress) / travelled(omega);
}

}  // namespace pellumar::VornMotion
