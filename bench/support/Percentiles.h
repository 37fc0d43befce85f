#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pellumar::bench {

// The sample below which a share `p` (0 to 1) of the samples lie: the p50 and p99 the benchmarks
// report, so that one slow run shows instead of vanishing into a mean.
inline double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  return samples[index];
}

}  // namespace pellumar::bench
