#pragma once

#include <array>
#include <cstddef>

namespace pellumar {

// Seventeen bars between 0 and 1 drawn from the most recent 1,024 samples. It is a time
// envelope, not a frequency analysis: each bar is the peak of one slice of the recent samples,
// lifted by the overall loudness under a bell weighting so that the middle bars move most.
// It owns fixed storage only, so an update never allocates.
class AudioSpectrumMeter {
 public:
  static constexpr int barCount = 17;
  static constexpr int ringSize = 1024;
  using Bars = std::array<double, barCount>;

  // Adds the samples and answers the bars. The reference stays valid until the next update.
  const Bars& update(const float* samples, std::ptrdiff_t count);
  void reset() { *this = AudioSpectrumMeter(); }

  const Bars& lastBars() const { return lastBars_; }
  // The bell weighting of bar k, 0...16.
  static double weight(int bar);

 private:
  std::array<float, ringSize> ring_{};
  int writeIndex_ = 0;
  int filled_ = 0;
  Bars smoothed_{};
  Bars lastBars_{};
};

}  // namespace pellumar
