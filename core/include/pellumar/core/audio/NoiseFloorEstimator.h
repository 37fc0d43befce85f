#pragma once

namespace pellumar {

// Follows the background level: it drops at once to a quieter background and creeps up by
// 0.08 dB per quiet buffer toward a louder one, always within -75...-30 dB.
class NoiseFloorEstimator {
 public:
  static constexpr float marginDecibels = 12;
  static constexpr float peakMarginDecibels = 22;
  static constexpr float minimumFloorDecibels = -75;
  static constexpr float maximumFloorDecibels = -30;
  static constexpr float riseDecibelsPerBuffer = 0.08f;

  // Updates the floor from the level of a buffer that was not speech.
  void observe(float averageDecibels);
  // Sets the floor to a level at once.
  void settle(float averageDecibels);

  float floor() const { return floorDecibels_; }
  bool hasReading() const { return hasReading_; }
  float speechThreshold() const { return floorDecibels_ + marginDecibels; }
  float peakThreshold() const { return floorDecibels_ + peakMarginDecibels; }

 private:
  float floorDecibels_ = -30;
  bool hasReading_ = false;
};

}  // namespace pellumar
