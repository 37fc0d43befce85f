#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace pellumar::parakeetruntime::testsupport {

// Quiet random samples, the same for a seed: audio that every encoder turns into varied frames.
inline std::vector<float> noise(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<float> normal(0.0f, 0.1f);
  std::vector<float> samples(count);
  for (float& s : samples) s = normal(generator);
  return samples;
}

}  // namespace pellumar::parakeetruntime::testsupport
