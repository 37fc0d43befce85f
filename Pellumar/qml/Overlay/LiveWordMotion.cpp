/*
 * Computes how a word looks purely from elapsed time, so the caller keeps the start time and, for
 * a departure, the look it began from.
 */
#include "LiveWordMotion.h"

#include <QEasingCurve>
#include <algorithm>
#include <cmath>

namespace pellumar::app::LiveWordMotion {

namespace {
// The departure's fade is over before its slide: five eighths of its time, in whole milliseconds.
int fadeOutMs(int durationMs) { return durationMs * 5 / 8; }
}  // namespace

double eased(int elapsedMs, int durationMs) {
  // A motion with no duration counts as finished, which also avoids dividing by zero: fadeOutMs
  // gives 0 for a 1 ms departure.
  if (durationMs <= 0) return 1;
  static const QEasingCurve curve(QEasingCurve::OutCubic);
  const int clamped = std::clamp(elapsedMs, 0, durationMs);
  return curve.valueForProgress(double(clamped) / double(durationMs));
}

double between(double from, double to, double share) { return from + (to - from) * share; }

Look arriving(int elapsedMs, int durationMs, bool reduced) {
  const double share = eased(elapsedMs, durationMs);
  Look look;
  look.opacity = between(0, 1, share);
  look.grow = between(reduced ? 1 : 0.86, 1, share);
  look.rise = between(reduced ? 0 : 5, 0, share);
  look.blur = between(reduced ? 0 : 3, 0, share);
  return look;
}

Look leaving(const Look& from, int elapsedMs, int durationMs, bool reduced) {
  const double share = eased(elapsedMs, durationMs);
  Look look = from;
  // Over 300 ms the fade runs its own curve in 187 ms; the clamp in eased then holds opacity at 0
  // for the rest.
  look.opacity = between(from.opacity, 0, eased(elapsedMs, fadeOutMs(durationMs)));
  look.slide = between(from.slide, reduced ? 0 : -12, share);
  look.grow = between(from.grow, reduced ? 1 : 0.9, share);
  look.blur = between(from.blur, reduced ? 0 : 4, share);
  return look;
}

// Rounds to the nearest fiftieth: 0.913 gives 45.65, floored to 46 after adding the half, so 0.92.
double drawnScale(double grow) { return std::floor(grow * 50 + 0.5) / 50; }

}  // namespace pellumar::app::LiveWordMotion
