#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screens/overlay/drawing/VornBraid.h"
#include "screens/overlay/drawing/VornDotMatrix.h"
#include "screens/overlay/drawing/VornDotStyle.h"

namespace pellumar::app {

// The animation state behind the dot-matrix drawing of the voice: a grid of dot intensities
// advanced once per frame from the microphone level and spectrum bands, the frame time, the mode
// and the style. The loops style is drawn by the braid; the other styles by the fills here.
//
// Times are the frame's date in seconds since 1 January 2001 UTC, from one clock for every step
// (absolute time enters the rake, the ripple and the noise). Per-dot arrays are row-major
// (row × columns + column) and are rebuilt only when the layout or the style changes.
class VornDotPlate {
 public:
  using Mode = VornDotMatrixMode;
  using Layout = VornDotMatrixLayout;

  struct Front {
    double born;
    double strength;
  };

  static constexpr std::size_t historyLength = 256;

  VornDotPlate();

  // Advances the plate by one frame. `reach` is the per-column shape reach (nothing for a plain
  // rectangular grid); `fullColumns` the columns the fully revealed shape covers (nothing counts
  // them from the reach); `bands` and `level` the microphone's current values; `still` reduces
  // motion to still pictures; `idle` (the view is not active) rests the loops braid.
  void step(double time, Mode mode, VornDotStyle style, const Layout& layout,
            std::optional<std::span<const double>> reach, std::optional<int> fullColumns,
            std::span<const double> bands, double level, bool still, bool idle);

  // A smooth value noise in 0…1 along x, one independent curve per seed.
  static double noise(std::int64_t seed, double x);

  const std::optional<Layout>& layout() const { return layout_; }
  const std::vector<float>& glow() const { return glow_; }
  const std::vector<float>& power() const { return power_; }
  double grid() const { return grid_; }
  double alarm() const { return alarm_; }
  double hush() const { return hush_; }
  double cool() const { return cool_; }
  double failedFor() const { return failedFor_; }

  double quietFor() const { return quietFor_; }
  double envelope() const { return envelope_; }
  const std::array<double, historyLength>& history() const { return history_; }
  const std::vector<Front>& fronts() const { return fronts_; }
  const VornBraid& braid() const { return braid_; }

 private:
  void listen(double dt, double level, std::span<const double> bands);
  double band(double x) const;
  double reachOf(int column) const;
  double half() const;
  int centreRow() const;
  void raise(int row, int column, double value);
  void centredBar(int column, double halfHeight, double factor);
  void softLine(int column, double y);
  void raiseAroundCentre(int column, double centre, double side);
  void fillRake(double time, bool still);
  void clear(double age);
  void fillStill(VornDotStyle style, double level);
  void fillStrands(double time);
  void fillWaveform();
  void fillRippleWhenQuiet(double time);
  void fillSpectrum(double time);
  void fillPulse(double time, double level);
  void fillEntrance(double age);

  std::optional<Layout> layout_;
  std::optional<VornDotStyle> style_;
  std::vector<double> reach_;
  double maxReach_ = 0;
  bool fillsShape_ = false;
  std::vector<float> glow_;
  std::vector<float> target_;
  std::vector<float> power_;
  VornBraid braid_;
  std::optional<Mode> mode_;
  double modeSince_ = 0;
  double cool_ = 0;
  double grid_ = 1;
  double alarm_ = 0;
  double hush_ = 1;
  double failedFor_ = 0;
  std::optional<double> firstTime_;
  std::optional<double> lastTime_;
  double quietFor_ = 0;
  double envelope_ = 0;
  double swell_ = 0;
  double motion_ = 0;
  std::vector<double> bands_;
  double bandPeak_ = 0;
  std::array<double, historyLength> history_{};
  double scroll_ = 0;
  std::int64_t sampleIndex_ = 0;
  std::vector<Front> fronts_;
  double lastFront_;
};

}  // namespace pellumar::app
