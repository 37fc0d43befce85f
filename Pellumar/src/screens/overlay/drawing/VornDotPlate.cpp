/*
 * Computes the brightness of the dots in the matrix, one frame at a time. A frame enters through
 * step, which first stores reach, layout and time, then lets the smoothed followers of the voice
 * level and bands catch up, and then has the fill methods paint into target_. The painted values
 * are merged into glow_, where dots rise at once and fade gradually; the moving loops style
 * instead takes its picture from braid_. The fill methods read layout_ without checking it, so
 * they depend on step having stored it first.
 */
#include "screens/overlay/drawing/VornDotPlate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "screens/overlay/drawing/DrawingMath.h"

namespace pellumar::app {
namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

// Moves the fraction dt / tau of the remaining way, at most all of it, so a long frame lands on
// the target and does not overshoot.
double approach(double value, double target, double dt, double tau) {
  return value + (target - value) * std::min(dt / tau, 1.0);
}

// A failure is shown as listening; step has already set the level to 0 by then.
VornBraid::Stage braidStage(VornDotMatrixMode mode, bool idle) {
  switch (mode) {
    case VornDotMatrixMode::voice:
      return idle ? VornBraid::Stage::idle : VornBraid::Stage::listening;
    case VornDotMatrixMode::working:
      return VornBraid::Stage::working;
    case VornDotMatrixMode::finished:
      return VornBraid::Stage::done;
    case VornDotMatrixMode::failed:
      break;
  }
  return VornBraid::Stage::listening;
}

}  // namespace

VornDotPlate::VornDotPlate() : lastFront_(-std::numeric_limits<double>::infinity()) {
  // Room for every front a wide bar keeps alive and for the band counts a recorder reports, so
  // that a steady frame never allocates.
  fronts_.reserve(64);
  bands_.reserve(64);
}

// Repeatable value noise from 0 to 1: whole positions get a hashed value and positions between
// them a smooth blend of both neighbours, so the same seed and x give the same result.
double VornDotPlate::noise(std::int64_t seed, double x) {
  const double whole = std::floor(x);
  const auto i = static_cast<std::int64_t>(whole);
  const double s = smoothstep(x - whole);
  const auto hash = [seed](std::int64_t n) {
    const std::uint64_t h = static_cast<std::uint64_t>(seed) * 668265263u +
                            static_cast<std::uint64_t>(n) * 374761393u;
    auto g = static_cast<std::uint32_t>(h ^ (h >> 13));
    g *= 1274126177u;
    g ^= g >> 16;
    return static_cast<double>(g & 65535u) / 65535.0;
  };
  return (1 - s) * hash(i) + s * hash(i + 1);
}

// The middle as a column coordinate: 3 for 7 columns, 3.5 for 8. Callers take its floor and
// ceiling to get the one or two middle columns.
double VornDotPlate::half() const {
  return layout_ ? (layout_->columns - 1) / 2.0 : -0.5;
}

int VornDotPlate::centreRow() const { return layout_ ? layout_->rows / 2 : 0; }

double VornDotPlate::reachOf(int column) const {
  if (column >= 0 && static_cast<std::size_t>(column) < reach_.size()) {
    return reach_[static_cast<std::size_t>(column)];
  }
  if (!layout_) return 0;
  return static_cast<double>(layout_->rows / 2);
}

// Keeps the brighter of old and new, so overlapping shapes do not add up and their order does not
// matter. Positions off the grid are ignored, which lets callers pass neighbours unchecked.
void VornDotPlate::raise(int row, int column, double value) {
  const int columns = layout_->columns;
  if (row < 0 || row >= layout_->rows || column < 0 || column >= columns) return;
  float& dot = target_[static_cast<std::size_t>(row * columns + column)];
  dot = std::max(dot, static_cast<float>(value));
}

// A half height of 1.5 gives the centre dot 1, its neighbours 0.85 and the next ones 0. The
// centre's own formula keeps it dark at half height 0, where the other would leave 0.35.
void VornDotPlate::centredBar(int column, double halfHeight, double factor) {
  const int centre = centreRow();
  for (int j = 0; j < layout_->rows; ++j) {
    const int k = j - centre;
    const double value =
        k == 0 ? std::min(1.6 * halfHeight, 1.0) : clamp01(halfHeight - std::abs(k) + 0.35);
    raise(j, column, value * factor);
  }
}

void VornDotPlate::softLine(int column, double y) {
  const int first = std::max(static_cast<int>(std::floor(y)) - 1, 0);
  const int last = std::min(static_cast<int>(std::ceil(y)) + 1, layout_->rows - 1);
  for (int k = first; k <= last; ++k) {
    const double value = 1 - std::abs(k - y) / 0.7;
    if (value > 0) raise(k, column, value);
  }
}

// The centre-row dot of a column to `centre`, the dots directly above and below to `side`.
void VornDotPlate::raiseAroundCentre(int column, double centre, double side) {
  const int rows = layout_->rows;
  if (rows <= 0) return;
  const int row = centreRow();
  raise(row, column, centre);
  if (rows >= 2) raise(row - 1, column, side);
  if (row + 1 < rows) raise(row + 1, column, side);
}

void VornDotPlate::step(double time, Mode mode, VornDotStyle style, const Layout& layout,
                        std::optional<std::span<const double>> reach,
                        std::optional<int> fullColumns, std::span<const double> bands,
                        double level, bool still, bool idle) {
  const int columns = std::max(layout.columns, 0);
  const int rows = std::max(layout.rows, 0);
  const double middleRow = static_cast<double>(rows / 2);

  // Reach.
  if (reach) {
    reach_.assign(reach->begin(), reach->end());
    fillsShape_ = true;
  } else {
    reach_.assign(static_cast<std::size_t>(columns), middleRow);
    fillsShape_ = false;
  }
  maxReach_ = reach_.empty() ? middleRow : *std::max_element(reach_.begin(), reach_.end());

  // Layout and style.
  if (!layout_ || !(*layout_ == layout) || !style_ || *style_ != style) {
    // A new grid or style starts dark, so old glow does not carry over to dots that have moved.
    // The buffers hold rows one after another, indexed row × columns + column.
    layout_ = layout;
    style_ = style;
    const auto dots = static_cast<std::size_t>(columns * rows);
    glow_.assign(dots, 0.0f);
    target_.assign(dots, 0.0f);
    power_.assign(dots, 0.0f);
  }

  // Time. A frame earlier than the previous one, or a clock that is not a number, stands still.
  double dt = lastTime_ ? time - *lastTime_ : 0.0;
  if (!(dt > 0)) dt = 0;
  // Stored even when earlier than before, so a clock set back resumes from its new time with the
  // next frame.
  lastTime_ = time;
  if (!firstTime_) firstTime_ = time;
  double input = clamp01(finiteOrZero(level));
  if (mode == Mode::failed) input = 0;
  // After a pause the followers catch up by at most 0.1 s; the mode's age below still uses the
  // full time.
  dt = std::min(dt, 0.1);

  // Quiet time and followers.
  quietFor_ = input > 0.04 ? 0.0 : quietFor_ + dt;
  listen(dt, input, bands);

  // Mode.
  if (!mode_ || *mode_ != mode) {
    mode_ = mode;
    modeSince_ = time;
  }
  const double age = time - modeSince_;

  // Failure factors.
  if (mode == Mode::failed) {
    // Without motion the end values apply at once. They match the animated ones, where hush_
    // reaches 1 − 0.78 = 0.22 after 0.25 s.
    if (still) {
      alarm_ = 1;
      hush_ = 0.22;
      failedFor_ = std::numeric_limits<double>::infinity();
    } else {
      alarm_ = smoothstep(age / 0.12);
      hush_ = 1 - 0.78 * smoothstep((age - 0.08) / 0.17);
      failedFor_ = age;
    }
  } else {
    alarm_ = 0;
    hush_ = 1;
    failedFor_ = 0;
  }

  // The braid's picture goes to glow_ unchanged and step returns here, so the decay further down
  // does not apply to moving loops.
  if (style == VornDotStyle::loops && !still) {
    braid_.enterStage(braidStage(mode, idle));
    braid_.advance(std::min(dt, 0.25), input);
    const int full = fullColumns ? *fullColumns
                                 : static_cast<int>(std::count_if(reach_.begin(), reach_.end(),
                                                                  [](double r) { return r > 0.5; }));
    braid_.draw(columns, rows, full, [this](int column) { return reachOf(column); },
                fillsShape_ ? -0.1 : 0.55, dt, target_, power_);
    glow_ = target_;
    cool_ = braid_.cool();
    grid_ = braid_.grid();
    return;
  }

  cool_ = 0;
  // The unlit grid fades out between 0.2 s and 0.4 s after finishing.
  grid_ = mode == Mode::finished ? 1 - smoothstep((age - 0.2) / 0.2) : 1.0;
  // Needed because raise can only brighten.
  std::fill(target_.begin(), target_.end(), 0.0f);

  // A frame of 0.016 s keeps about 82 % of the old glow. keep stays 0 for a still picture, so
  // nothing of earlier frames lingers in it.
  const double decay = std::exp(-dt / 0.08);
  double keep = 0;
  switch (mode) {
    case Mode::working:
      fillRake(time, still);
      keep = still ? 0 : decay;
      break;
    case Mode::finished:
      fillRake(time, still);
      if (!still) {
        clear(age);
        keep = decay;
      }
      break;
    case Mode::voice:
    case Mode::failed:
      if (still) {
        fillStill(style, input);
        break;
      }
      switch (style) {
        case VornDotStyle::strands:
        case VornDotStyle::loops:
          fillStrands(time);
          break;
        case VornDotStyle::waveform:
          fillWaveform();
          fillRippleWhenQuiet(time);
          break;
        case VornDotStyle::spectrum:
          fillSpectrum(time);
          fillRippleWhenQuiet(time);
          break;
        case VornDotStyle::pulse:
          fillPulse(time, input);
          break;
      }
      // Counted from the first frame, not from a change of mode. It comes after the style's
      // picture because it dims what is already in target_.
      if (time - *firstTime_ < 0.55 && mode != Mode::failed) fillEntrance(time - *firstTime_);
      keep = decay;
      break;
  }

  // Dots rise at once and fall with a time constant of 0.08 s.
  const auto f = static_cast<float>(keep);
  for (std::size_t i = 0; i < glow_.size(); ++i) glow_[i] = std::max(target_[i], f * glow_[i]);
}

// Both followers rise faster than they fall, so speech shows quickly and dies away softly.
// envelope_ drives the samples, the spectrum, new fronts and the strand speed; swell_ drives the
// strand amplitude and the pulse's stem.
void VornDotPlate::listen(double dt, double level, std::span<const double> bands) {
  envelope_ = approach(envelope_, level, dt, level > envelope_ ? 0.025 : 0.1);
  swell_ = approach(swell_, level, dt, level > swell_ ? 0.02 : 0.12);
  // The strands travel faster while the user speaks.
  motion_ += dt * (1 + 2.2 * std::min(1.5 * envelope_, 1.0));

  if (bands.size() != bands_.size()) {
    // With a different count the old values belong to other bands, so the new ones are taken over
    // without smoothing.
    bands_.resize(bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) bands_[i] = clamp01(finiteOrZero(bands[i]));
  } else {
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const double x = clamp01(finiteOrZero(bands[i]));
      bands_[i] = approach(bands_[i], x, dt, x > bands_[i] ? 0.03 : 0.15);
    }
  }
  // The loudest band, which every reading of the bands this frame is measured against.
  bandPeak_ = bands_.empty() ? 0.0 : *std::max_element(bands_.begin(), bands_.end());

  // 20 samples a second, newest last, tinted by bands stepping through the spectrum seven at a time.
  scroll_ += 20 * dt;
  while (scroll_ >= 1) {
    scroll_ -= 1;
    double sample = std::pow(envelope_, 1.25);
    const auto count = static_cast<std::int64_t>(bands_.size());
    if (count >= 2) {
      // With 16 bands the slots run 0, 7, 14, 5, 12 and so on, so neighbouring samples read
      // distant bands.
      const auto slot = static_cast<double>((sampleIndex_ * 7) % count);
      sample *= 0.5 + 0.5 * band(slot / static_cast<double>(count - 1));
    }
    std::copy(history_.begin() + 1, history_.end(), history_.begin());
    history_.back() = sample;
    ++sampleIndex_;
  }
}

// Reads the bands at position x from 0 to 1, relative to the loudest. Bands 0.2, 0.4 and 0.1 at x
// = 0.25 give 0.3 / 0.4 = 0.75. With fewer than two bands or near silence it returns 1, which
// leaves a caller's value undimmed.
double VornDotPlate::band(double x) const {
  const std::size_t count = bands_.size();
  if (count < 2) return 1;
  const double peak = bandPeak_;
  if (peak <= 0.01) return 1;
  const double p = clamp01(x) * static_cast<double>(count - 1);
  const auto i = static_cast<std::size_t>(std::floor(p));
  const std::size_t j = std::min(i + 1, count - 1);
  const double f = p - static_cast<double>(i);
  return ((1 - f) * bands_[i] + f * bands_[j]) / peak;
}

// Draws diagonal stripes 7 columns apart, shifted 0.8 columns per row and moving right at 1.1 × 7
// = 7.7 columns a second. It overwrites target_, so it must run before anything that raises dots.
void VornDotPlate::fillRake(double time, bool still) {
  // The cosine has period 1 in φ; reducing it first keeps precision at today's dates.
  const double phi = still ? 0.0 : floorModulo(1.1 * time, 1.0);
  const int columns = layout_->columns;
  for (int r = 0; r < layout_->rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double wave = 0.5 + 0.5 * std::cos(fullTurn * ((c - 0.8 * r) / 7 - phi));
      target_[static_cast<std::size_t>(r * columns + c)] = static_cast<float>(0.95 * std::pow(wave, 5));
    }
  }
}

void VornDotPlate::clear(double age) {
  const auto full = static_cast<double>(
      std::count_if(reach_.begin(), reach_.end(), [](double r) { return r > 0.5; }));
  const double span = full * 0.5 >= 1 ? full * 0.5 + 2 : 3;
  const double front = span * smoothstep(std::min(age / 0.3, 1.0));
  const double flash = smoothstep(age / 0.04) * (1 - smoothstep((age - 0.22) / 0.1));
  const int columns = layout_->columns;
  for (int i = 0; i < columns; ++i) {
    const double m = std::abs(i - half());
    const auto wipe = static_cast<float>(smoothstep((m - (front - 3)) / 2.5));
    // Scaling comes before the flash, which would otherwise be dimmed as well. With the front at
    // 10, a column 7 from the middle goes dark and one 9.5 away keeps its rake.
    for (int r = 0; r < layout_->rows; ++r) target_[static_cast<std::size_t>(r * columns + i)] *= wipe;
    const double u = flash * std::exp(-((m - front) / 1.5) * ((m - front) / 1.5));
    raiseAroundCentre(i, u, u / 2);
  }
}

void VornDotPlate::fillStill(VornDotStyle style, double level) {
  const double e = std::pow(level, 1.25);
  const double h = half();
  for (int i = 0; i < layout_->columns; ++i) {
    // From −1 at the left edge to 1 at the right; a single column counts as the middle.
    const double c = h > 0 ? (i - h) / h : 0;
    const double d = reachOf(i);
    if (style == VornDotStyle::strands || style == VornDotStyle::loops) {
      // A lens that opens with the level.
      const double y = layout_->rows / 2 - (1 - c * c) * e * d;
      softLine(i, y);
      // Mirrors the line: with 5 rows, reach 2 and full level the middle column has its lines in
      // rows 0 and 4, and at level 0 both fall on row 2.
      softLine(i, (layout_->rows - 1) - y);
    } else {
      centredBar(i, e * (1 - c * c) * (d + 0.999), 1);
    }
  }
}

void VornDotPlate::fillStrands(double time) {
  struct Strand {
    double cycles;
    double speed;
    double phase;
    double weight;
    double brightness;
  };
  const int columns = layout_->columns;
  const int rows = layout_->rows;
  const double cycles = std::max(columns / 32.0, 0.6);
  const std::array<Strand, 2> strands{Strand{cycles, 2.1, 0, 1.0, 1.0},
                                      Strand{1.43 * cycles, -1.5, 1.7, 0.72, 0.55}};
  const double amplitude = (maxReach_ - 0.15) * std::min(1.35 * std::pow(swell_, 0.8), 1.0);
  const double middle = rows / 2;
  // Pins the strands to the middle at both ends. The half-column samples reach just outside 0 to
  // 1, where the sine is negative and pow would give NaN without the max.
  const auto pin = [](double x) { return std::pow(std::max(std::sin(std::numbers::pi * x), 0.0), 0.9); };
  for (int g = 0; g < columns; ++g) {
    const double edge = std::min((std::min(columns - 1 - g, g) + 1) / 3.0, 1.0);
    // A faint shimmer while quiet.
    const double flicker = amplitude < 0.4 ? 0.78 + 0.22 * noise(g, 6 * time) : 1.0;
    std::array<double, 3> xs{0.5, 0.5, 0.5};
    if (columns > 1) {
      const double span = columns - 1;
      xs = {(g - 0.5) / span, g / span, (g + 0.5) / span};
    }
    const double rc = reachOf(g) - 0.15;
    // The pinning and the bands' shade at the three points are the same for both strands.
    std::array<double, 3> pinned{};
    // With next to no reach the heights stay 0, which also avoids dividing by an rc near 0.
    if (rc > 0.05) {
      for (std::size_t p = 0; p < xs.size(); ++p) {
        // The middle follows the low bands and the ends the high ones.
        const double shade = 0.5 + 0.5 * band(2 * std::abs(xs[p] - 0.5));
        pinned[p] = amplitude * pin(xs[p]) * shade;
      }
    }
    for (const Strand& strand : strands) {
      std::array<double, 3> ys{};
      for (std::size_t p = 0; p < xs.size(); ++p) {
        const double x = xs[p];
        if (rc > 0.05) {
          // tanh keeps the strand inside the reach.
          ys[p] = rc * std::tanh(pinned[p] * strand.weight *
                                 std::sin(strand.phase + fullTurn * strand.cycles * x - strand.speed * motion_) /
                                 rc);
        }
      }
      for (const double side : {1.0, -1.0}) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const double y : ys) {
          lo = std::min(lo, middle - side * y);
          hi = std::max(hi, middle - side * y);
        }
        // Drawing the span between the three heights keeps steep parts continuous.
        const int first = std::max(static_cast<int>(std::floor(lo)) - 1, 0);
        const int last = std::min(static_cast<int>(std::ceil(hi)) + 1, rows - 1);
        for (int k = first; k <= last; ++k) {
          const double dist = k < lo ? lo - k : (k > hi ? k - hi : 0.0);
          const double v = flicker * edge * strand.brightness * std::max(1 - dist / 0.7, 0.0);
          if (v > 0) raise(k, g, v);
        }
      }
    }
  }
}

void VornDotPlate::fillWaveform() {
  const int columns = layout_->columns;
  const int fade = std::clamp(columns / 6 + 1, 2, 7);
  for (int i = 0; i < columns; ++i) {
    // The newest sample is in the rightmost column; older samples scroll left.
    const int idx = static_cast<int>(historyLength) + i - columns;
    // A grid wider than the history leaves its left columns dark.
    if (idx < 0) continue;
    // The extra 0.999 lets a full sample light the outermost row: reach 2 gives 2.999 and row 2
    // its full 1, where 2 alone would leave it at 0.35.
    const double f = history_[static_cast<std::size_t>(idx)] * (reachOf(i) + 0.999);
    centredBar(i, f, std::min((i + 1) / static_cast<double>(fade), 1.0));
  }
}

void VornDotPlate::fillRippleWhenQuiet(double time) {
  if (quietFor_ <= 0.6) return;
  // While silent, a faint ring leaves the middle every 2.8 s and the middle keeps a resting glow.
  const double p = floorModulo(time, 2.8) / 2.8;
  const double h = half();
  // The ring runs 3 columns past the edge while fading by 1 − p, so it is gone before the next one
  // starts in the middle.
  const double radius = p * (h + 3);
  const double c = std::min((quietFor_ - 0.6) / 0.8, 1.0);
  const double base = 0.22 * c;
  for (int i = 0; i < layout_->columns; ++i) {
    const double off = std::abs(i - h) - radius;
    const double m = c * (1 - p) * std::exp(-off * off / 1.6);
    double centre = 0.75 * m;
    if (i == static_cast<int>(std::floor(h)) || i == static_cast<int>(std::ceil(h))) {
      centre = std::max(centre, base);
    }
    raiseAroundCentre(i, centre, 0.28 * m);
  }
}

void VornDotPlate::fillSpectrum(double time) {
  // The lowest band sits in the middle, mirrored to both edges.
  const double e = std::pow(envelope_, 0.9);
  const double h = half();
  for (int i = 0; i < layout_->columns; ++i) {
    const double x = h > 0 ? std::abs(i - h) / h : 0;
    const double height = std::pow(e * band(x), 1.3);
    const double wobble = std::sin(1.3 * i + time * (0.37 * i + 9));
    centredBar(i, (0.86 + 0.14 * wobble) * height * (reachOf(i) + 0.999), 1);
  }
}

void VornDotPlate::fillPulse(double time, double level) {
  // While the voice is heard a front starts at most every 0.3 s with strength 0.45 to 1; in
  // silence a weak one follows after 2.4 s.
  if (level > 0.04 && time - lastFront_ > 0.3) {
    fronts_.push_back({time, std::min(1.2 * envelope_ + 0.45, 1.0)});
    lastFront_ = time;
  } else if (quietFor_ > 0.6 && time - lastFront_ > 2.4) {
    fronts_.push_back({time, 0.3});
    lastFront_ = time;
  }
  const double h = half();
  // Fronts travel 28 columns a second and live until 6 columns past the edge; with h = 15 that is
  // 0.75 s.
  const double life = (h + 6) / 28;
  // Must precede the drawing: a front older than life would make 1 − a / life negative and its
  // power NaN.
  std::erase_if(fronts_, [&](const Front& front) { return time - front.born > life; });

  const int centre = centreRow();
  for (const Front& front : fronts_) {
    const double a = time - front.born;
    const double fade = std::pow(1 - a / life, 0.7);
    const double radius = 28 * a;
    const double height = front.strength * maxReach_ + 0.6;
    for (int j = 0; j < layout_->rows; ++j) {
      const double l = j - centre;
      const double m = std::exp(-l * l / (2 * height * height));
      if (m <= 0.05) continue;
      for (int k = 0; k < layout_->columns; ++k) {
        // The ring is bowed: rows away from the centre lag behind by 0.45 × l² columns.
        const double v = 0.45 * l * l - radius + std::abs(k - h);
        // Beyond a distance of 2 the ring would add less than 0.001, and the second test keeps it
        // within the column's reach.
        if (std::abs(v) >= 2 || std::abs(l) > reachOf(k) + 0.3) continue;
        raise(j, k, front.strength * fade * m * std::exp(-v * v / 0.45));
      }
    }
  }

  const double stem = 0.25 + 0.75 * std::min(1.5 * swell_, 1.0);
  const int left = static_cast<int>(std::floor(h));
  const int right = static_cast<int>(std::ceil(h));
  for (int column = left; column <= right; ++column) {
    if (column < 0 || column >= layout_->columns) continue;
    centredBar(column, 0.6 * swell_ * (reachOf(column) + 0.999), stem);
  }
}

void VornDotPlate::fillEntrance(double age) {
  const double p = age / 0.55;
  // The style's own picture is held back and fades in during the second half.
  const auto hold = static_cast<float>(clamp01((p - 0.45) / 0.55));
  // Runs before the line and cross are raised, so they are not dimmed. hold stays 0 for about the
  // first 0.25 s.
  for (float& dot : target_) dot *= hold;

  const int columns = layout_->columns;
  const int rows = layout_->rows;
  const int centre = centreRow();
  const double h = half();
  // An ease-out: the line covers most of its way early and arrives one column past the edge after
  // 0.35 s.
  const double d = std::pow(1 - std::min(age / 0.35, 1.0), 3);
  const double radius = (h + 1) * (1 - d);
  // Full until about 0.36 s, then down to 0 at 0.55 s, when the style's picture is fully in.
  const double b = p < 0.65 ? 1.0 : std::max(1 - (p - 0.65) / 0.35, 0.0);
  if (rows > 0) {
    for (int i = 0; i < columns; ++i) {
      const double off = std::abs(i - h);
      if (off <= radius) raise(centre, i, b * (0.5 + 0.5 * std::exp(-(radius - off) * (radius - off) / 3)));
    }
  }

  // A small cross lights at once and fades in 0.3 s while the line runs out to both edges.
  const double s = 1 - age / 0.3;
  if (s <= 0) return;
  const int left = static_cast<int>(std::floor(h));
  const int right = static_cast<int>(std::ceil(h));
  for (int column = left; column <= right; ++column) {
    if (column < 0 || column >= columns) continue;
    if (rows >= 2) raise(centre - 1, column, 0.8 * s);
    raise(centre + 1, column, 0.8 * s);
    if (rows >= 4) raise(centre - 2, column, 0.35 * s);
    raise(centre + 2, column, 0.35 * s);
  }
  if (rows > 0) {
    raise(centre, left - 1, s);
    raise(centre, right + 1, s);
  }
}

}  // namespace pellumar::app
