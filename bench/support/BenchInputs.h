#pragma once

#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pellumar::bench {

// The decode threads both sides of an engine benchmark use:
// PELLUMAR_DECODE_THREADS when set to a positive count, else the benchmark's
// own.
inline int decodeThreadsFromEnvironment(int fallback) {
  bool ok = false;
  const int fromEnvironment =
      qEnvironmentVariableIntValue("PELLUMAR_DECODE_THREADS", &ok);
  return ok && fromEnvironment > 0 ? fromEnvironment : fallback;
}

// 16 kHz mono that a speech model treats as speech: a gliding voiced tone with
// a syllable rhythm, and a repeatable hiss of the given amplitude from `seed`.
inline std::vector<float> speechLikeSound(double seconds, std::uint32_t seed,
                                          double hiss) {
  constexpr int rate = 16000;
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  std::uint32_t noise = seed;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    noise = noise * 1664525u + 1013904223u;
    samples[i] = static_cast<float>(
        0.3 * std::sin(2 * M_PI * (150 + 40 * std::sin(3 * t)) * t) *
            (0.6 + 0.4 * std::sin(2 * M_PI * 4 * t)) +
        (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * hiss);
  }
  return samples;
}

} // namespace pellumar::bench
