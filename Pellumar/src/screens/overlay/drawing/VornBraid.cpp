/*
 * Simulates two mirrored threads of light that move with the voice, and renders them onto a grid
 * of dots. `advance` cuts frame time into fixed steps; each step passes the microphone level
 * through the automatic gain, the two voices and their traces, which record a history. `draw`
 * turns that history into two polylines with three samples per column, then lights each dot by its
 * nearest segment and lets it fade. `enterStage` restarts the stage's clock, from which `draw`
 * derives the transitions. `draw` also sets `width_`, which the steps and `enterStage` read, so
 * the flow follows the width last drawn.
 */
#include "screens/overlay/drawing/VornBraid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "screens/overlay/drawing/DrawingMath.h"

namespace pellumar::app {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double h = VornBraid::stepSeconds;
constexpr std::array<double, 4> speeds{0.8, 1.25, 1.85, 2.6};
constexpr std::array<double, 4> weights{0.55, 0.42, 0.3, 0.2};
constexpr std::array<double, 4> spatialFrequencies{1.4, 2.4, 3.8, 5.6};
// Never more steps per advance than 0.25 s holds, whatever rounding leaves in the accumulator.
constexpr int maxStepsPerAdvance = 60;

// The dot search's lanes: four neighbouring rows side by side.
typedef double RowBlock __attribute__((vector_size(32)));
constexpr std::size_t rowsPerBlock = sizeof(RowBlock) / sizeof(double);

// Moves a value towards its target by the exact exponential for `dt`, so it can't overshoot: after
// one `tau`, about 63% of the gap is closed.
double follow(double value, double target, double dt, double tau) {
  return value + (target - value) * (1 - std::exp(-dt / tau));
}

}  // namespace

// Maps loudness to 0…1 relative to the room. The room level falls within tenths of a second but
// rises over several seconds, so speech isn't taken for background; the peak jumps up quickly and
// sinks slowly. With the room at -60 and the peak at -44, a loudness of -50 gives (-50 + 55) /
// (-44 + 55), about 0.45.
double VornBraid::AutoLevel::step(double loudness, double dt) {
  const double l = std::max(loudness, -120.0);
  room = follow(room, l, dt, l < room ? 0.3 : 6.0);
  const double floor = std::max(room, -60.0);
  if (peak < l) {
    peak = follow(peak, l, dt, 0.04);
  } else {
    peak = follow(peak, floor + 16, dt, 3.0);
  }
  // The peak stays at least 16 above the floor, so `peak - low` lies between 11 and 24 and quiet
  // noise isn't stretched to full level.
  peak = std::max(peak, floor + 16);
  const double low = std::max(floor + 5, peak - 24);
  const double result = peak - low > 1 ? (l - low) / (peak - low) : l - low;
  return clamp01(result);
}

void VornBraid::Voice::step(double raw, double hStep) {
  // Kept because the kick below needs how fast the level rose in this step.
  const double old = level;
  level = follow(level, raw, hStep, level < raw ? 0.035 : 0.095);
  // Fills with the square of the level and drains over 1.8 s. A constant level of 1 settles at
  // 1.75 × 1.8 = 3.15, an energy of about 0.99; the energy never reaches 1.
  reservoir += hStep * (1.75 * level * level - reservoir / 1.8);
  energy = 1 - std::exp(-1.45 * reservoir);
  // Only a rise pushes the spring; a falling level counts as 0.
  const double rate = std::max((level - old) / hStep, 0.0);
  kickVelocity +=
      hStep * (2.2 * level - 66.71852575136406 * kick - 3.593981995706723 * kickVelocity + 15 * rate);
  // Uses the velocity just updated. Stepping position and velocity in this order keeps the spring
  // from gaining energy, as it would with the old velocity.
  kick += hStep * kickVelocity;
  band = follow(band, raw, hStep, band < raw ? 0.025 : 0.14);
}

void VornBraid::Trace::tick(const Voice& voice, double live, double hStep) {
  envelope = follow(envelope, voice.level, hStep, envelope < voice.level ? 0.022 : 0.15);
  // The amplitude chases the envelope as a damped spring, velocity first and position second, and
  // may swing slightly past it, even below 0; hence the clamp before it is recorded.
  amplitudeVelocity +=
      hStep * (-1667.9631437841017 * (amplitude - envelope) - 42.47433267653401 * amplitudeVelocity);
  amplitude += hStep * amplitudeVelocity;
  // Runs from 0.6 in silence to 1.7 once the envelope reaches 0.625, so louder speech makes the
  // partials travel faster.
  const double speedFactor = std::min(1.6 * envelope, 1.0) * 1.1 + 0.6;
  for (std::size_t k = 0; k < phases.size(); ++k) {
    phases[k] += twoPi * hStep * speedFactor * speeds[k];
    if (phases[k] >= twoPi) phases[k] = floorModulo(phases[k], twoPi);
  }
  const double a = live * std::max(amplitude, 0.0);
  // Grows from 0.35 at a silent band towards 1; a band of 0.06 gives 0.5 × 0.65 + 0.35 = 0.675.
  const double bandShape = std::min(voice.band / (voice.band + 0.06), 2.0) * 0.65 + 0.35;
  // One slot holds all channels side by side: channel 0 is the amplitude, the others are the
  // partials scaled by their weights. `valueAt` relies on this layout.
  double* slot = &history[static_cast<std::size_t>(head * historyChannels)];
  slot[0] = a;
  for (int k = 1; k < historyChannels; ++k) {
    slot[k] = bandShape * a * weights[static_cast<std::size_t>(k - 1)];
  }
  // From here on `head` is the slot to be written next; the value just stored lies one behind it.
  head = floorModulo(head + 1, historySteps);
}

VornBraid::Trace::PastSlots VornBraid::Trace::slotsAt(double delay) const {
  // Turns the delay into steps of 1/240 s, capped so that the older neighbour stays within 511
  // steps. A delay of 0.01 s is 2.4 steps: `i` is 2 and the fraction 0.4, so `valueAt` mixes 60%
  // of the newer slot with 40% of the older.
  const double x = std::min(delay * 240, 510.0);
  const double whole = std::floor(x);
  const int i = static_cast<int>(whole);
  const int newer = floorModulo(head + 1023 - i, historySteps);
  return {newer, floorModulo(newer - 1, historySteps), x - whole};
}

double VornBraid::Trace::valueAt(const PastSlots& pastSlots, int channel) const {
  const auto value = [&](int slot) {
    return history[static_cast<std::size_t>(slot * historyChannels + channel)];
  };
  return (1 - pastSlots.fraction) * value(pastSlots.newer) + pastSlots.fraction * value(pastSlots.older);
}

VornBraid::VornBraid() {
  // Different starting phases keep the two threads from rippling in unison, as their voices differ
  // only in strength.
  traces_[0].phases = {0.1, 1.7, 3.3, 4.6};
  traces_[1].phases = {2.4, 0.6, 5.1, 1.9};
}

void VornBraid::enterStage(Stage next) {
  // Entering the current stage again changes nothing, so callers may repeat it without restarting
  // a transition.
  if (next == stage_) return;
  // After idle the threads are already visible, so listening starts without the entrance.
  if (stage_ == Stage::idle) entersFromHidden_ = false;
  if (next == Stage::done) speedAtDone_ = 48.7012987012987;
  // The first pulse starts 4 units before the left end.
  if (next == Stage::working) flowOffset_ = -0.5 * width_ - 4;
  stage_ = next;
  elapsed_ = 0;
}

void VornBraid::advance(double dt, double level) {
  const double frame = std::isfinite(dt) ? std::max(dt, 0.0) : 0.0;
  // A stall longer than 0.25 s is cut rather than caught up. A frame of 1/60 s makes four steps;
  // the remainder waits in `pending_`.
  pending_ += std::min(frame, 0.25);
  // The tolerance lets an accumulated 1/240 that fell short by rounding still count as a step.
  for (int steps = 0; steps < maxStepsPerAdvance && pending_ + 0.000001 >= stepSeconds; ++steps) {
    // The tolerance can start a step with slightly too little time pending; the clamp then stops
    // the debt at 0.
    pending_ = std::max(pending_ - stepSeconds, 0.0);
    stepOnce(level);
  }
}

void VornBraid::stepOnce(double level) {
  const double input = finiteOrZero(level);
  double raw = 0;
  if (stage_ == Stage::listening) {
    // Maps the input linearly to a loudness: 0.5 gives -30.5 and 1 gives -6, while 0.001 or less
    // counts as silence at -90. Outside listening the gain isn't stepped, so it keeps the room and
    // peak it has learned.
    raw = autoLevel_.step(input <= 0.001 ? -90 : 49 * input - 55, h);
  }
  voices_[0].step(raw, h);
  voices_[1].step(0.85 * raw, h);

  // Listening shows the voice in full, idle a trace of it, and the other stages fade it out.
  // `live_` must move before the ticks, which multiply it into the recorded history.
  const double liveTarget =
      stage_ == Stage::listening ? 1.0 : (stage_ == Stage::idle ? 0.18 : 0.0);
  live_ += (liveTarget - live_) * 0.007547133852074395;  // 1 − exp(−h/0.55)
  traces_[0].tick(voices_[0], live_, h);
  traces_[1].tick(voices_[1], live_, h);

  const bool flowing = stage_ == Stage::working || stage_ == Stage::done;
  flowTurn_ += ((flowing ? 1.0 : 0.0) - flowTurn_) * 0.01652854617838251;  // 1 − exp(−h/0.25)
  if (flowing) flowOffset_ += 0.20151515151515145;

  // A critically damped spring of angular frequency 2π/0.3, stepped exactly.
  const double c = flowing ? 1.0 : 0.0;
  const double omega = 20.943951023931955;
  const double decay = 0.9164328680113579;  // exp(−ω × h)
  // Taken from the old position and velocity; both lines below need it, so it has to be computed
  // before `cool_` changes.
  const double gv = coolVelocity_ + (cool_ - c) * omega;
  cool_ = c + (cool_ - c + gv * h) * decay;
  coolVelocity_ = (coolVelocity_ - gv * omega * h) * decay;

  const double idleRate = std::max(voices_[0].energy, voices_[1].energy) * 0.22 + 0.14;
  // In turns per second. With the 1.6 waves `shapeThreads` puts across the width, 77.38 / 1.6
  // gives about 48.4 units per second at widths above 1, the speed of `flowOffset_` (0.2015 ×
  // 240), so ripples and pulses travel together.
  const double flowingRate = 77.38181818181818 / std::max(width_, 1.0);
  const double rate = idleRate + flowTurn_ * (flowingRate - idleRate);
  carrier_ = floorModulo(carrier_ + rate * 0.02617993877991494, twoPi);  // 2π × h

  time_ += h;
  elapsed_ += h;
}

void VornBraid::resize(int columns, int rows) {
  // An unchanged size must return here: going on would wipe the afterglow in `heads_` and `tails_`
  // on each draw.
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  // Three segments per column gap plus the end point: 10 columns have 28 samples. Fewer than two
  // columns still get one sample.
  const std::size_t samples = columns < 2 ? 1 : static_cast<std::size_t>(3 * (columns - 1) + 1);
  const double middle = static_cast<double>(rows / 2);
  const std::size_t dots = static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0));
  for (int i = 0; i < 2; ++i) {
    ys_[i].assign(samples, middle);
    bright_[i].assign(samples, 0.0);
    inverseLengths_[i].assign(samples, 0.0);
    // Rounded up to whole blocks, because the search writes four rows at a time: 10 rows take 3
    // blocks, or 12 lanes.
    const std::size_t blocks = (static_cast<std::size_t>(std::max(rows, 0)) + rowsPerBlock - 1) / rowsPerBlock;
    nearest_[i].assign(blocks * rowsPerBlock, 0.0);
    nearestBright_[i].assign(blocks * rowsPerBlock, 0.0);
    heads_[i].assign(dots, 0.0f);
    tails_[i].assign(dots, 0.0f);
  }
  limits_.assign(static_cast<std::size_t>(std::max(columns, 0)), 0.0);
}

// Gives the thread's amplitude, brightness and extra swing at one place. The front adds brightness
// apart from amplitude, so it can shine where the thread itself is still flat.
VornBraid::Scan VornBraid::scan(const Shaping& s, double x) const {
  const double ax = std::abs(x);
  const auto pulseAt = [&] {
    // The signed distance to the nearest pulse, one every 53.2 units. An x of 50 units past the
    // offset gives 76.6 modulo 53.2, less 26.6, so -3.2: the next pulse is 3.2 units ahead.
    const double p = floorModulo(x - flowOffset_ + 26.6, 53.2) - 26.6;
    return std::exp(-(p / 7) * (p / 7));
  };
  switch (s.mode) {
    case ScanMode::entrance: {
      const double front = std::exp(-((ax - s.a) / 6) * ((ax - s.a) / 6));
      const double g0 = std::max(s.a - 14, 0.0);
      const double g1 = std::max(s.a - 22, 0.0);
      // Fades the thread out over the last units behind the front; the second factor reaches 0
      // already 3 units before it. The small minimums keep both divisors above 0 while the front
      // is still at the centre.
      const double h0 = 1 - smoothstep((ax - g0) / (std::max(s.a, 0.001) - g0));
      const double h1 = 1 - smoothstep((ax - g1) / (std::max(s.a - 3, 0.001) - g1));
      const double amp = s.c * h0 * h1;
      const double swell =
          (s.b / 2.8) * 1.8 * s.c * std::exp(-((ax - g0) / 14) * ((ax - g0) / 14));
      return {amp, s.b * front + amp, swell};
    }
    case ScanMode::flow: {
      const double pulse = pulseAt();
      return {1, 1 + s.a * pulse, s.b * pulse};
    }
    case ScanMode::closing: {
      const double pulse = pulseAt();
      const double front = std::exp(-((ax - s.a) / 6) * ((ax - s.a) / 6));
      // Clears the thread from the centre outwards: nothing is left up to 12 units behind the
      // front, and everything stands from 2 units behind it.
      const double k = smoothstep((ax - (s.a - 12)) / 10);
      return {k, s.b * front + k * (s.c * pulse + 1), 0.9 * k * pulse};
    }
    case ScanMode::steady:
      break;
  }
  return {1, 1, 0};
}

void VornBraid::draw(int columns, int rows, int fullColumns, const Limit& limit, double margin,
                     double dt, std::vector<float>& light, std::vector<float>& power) {
  resize(columns, rows);
  const std::size_t dots = static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0));
  if (light.size() != dots) light.assign(dots, 0.0f);
  if (power.size() != dots) power.assign(dots, 0.0f);

  // Units per dot column, chosen so that the full grid spans 112 units: 80 full columns give 1.4
  // each.
  const double g = 56 / std::max(fullColumns / 2.0, 1.0);
  const double middle = static_cast<double>(rows / 2);
  int lit = 0;
  double maxLimit = columns > 0 ? -std::numeric_limits<double>::infinity() : middle;
  for (int c = 0; c < columns; ++c) {
    const double value = limit(c);
    limits_[static_cast<std::size_t>(c)] = value;
    // Only columns with more than half a row of room count towards the width of the threads.
    if (value > 0.5) ++lit;
    maxLimit = std::max(maxLimit, value);
  }
  const double halfWidth = std::max(g * lit * 0.5, 1.0);
  width_ = 2 * halfWidth;
  const double maxAvail = std::max(maxLimit - margin, 0.5);

  grid_ = 1;
  double decayScale = 1;
  double trailFloor = 0.55;
  double stageBright = 1;
  double w = 1;
  Shaping shaping;
  const double t = elapsed_;
  switch (stage_) {
    case Stage::idle:
      stageBright = 0.58;
      w = 0.55;
      break;
    case Stage::listening:
      if (entersFromHidden_) {
        shaping.mode = ScanMode::entrance;
        // The front eases from the centre to 12 units beyond the end within 0.42 s, so its glow
        // has left the threads when it stops.
        shaping.a = (halfWidth + 12) * (0.5 - 0.5 * std::cos(std::numbers::pi * std::min(t / 0.42, 1.0)));
        shaping.b = 2.8 * (1 - smoothstep((t - 0.08) / 0.34));
        shaping.c = smoothstep(t / 0.1);
        grid_ = std::min(t / 0.3, 1.0);
      }
      break;
    case Stage::working:
      shaping.mode = ScanMode::flow;
      shaping.a = 2.5 * smoothstep((t - 0.05) * 4);
      shaping.b = 0.9 * smoothstep(t / 0.35);
      w = 1 + 1.6 * smoothstep(t / 0.35);
      break;
    case Stage::done: {
      shaping.mode = ScanMode::closing;
      // A cubic Hermite curve from 0, leaving with speedAtDone, arriving at H + 8 at rest.
      const double o = clamp01(t / 0.3);
      shaping.a = (halfWidth + 8) * (3 * o * o - 2 * o * o * o) +
                  0.3 * speedAtDone_ * (o - 2 * o * o + o * o * o);
      shaping.b = 2.8 * smoothstep(t / 0.04) * (1 - smoothstep((t - 0.22) / 0.1));
      shaping.c = 2.5 * (1 - smoothstep(t / 0.18));
      w = 2.6;
      // Shortens the afterglow to 40% of its usual time, so the trails vanish with the closing
      // threads.
      decayScale = 1 - 0.6 * smoothstep(t / 0.12);
      trailFloor = 0.55 * (1 - smoothstep(t / 0.15));
      grid_ = 1 - smoothstep((t - 0.2) / 0.2);
      break;
    }
  }
  // The last factor is a slow 5.5 s breath between 0.55 and 0.9.
  const double base = (stage_ == Stage::idle ? 0.48 : 1.0) * w * (0.6 * live_ + 0.4) *
                      (0.35 * (0.5 * std::sin(twoPi * time_ / 5.5) + 0.5) + 0.55);

  // Leaves only now, so that `width_` and `grid_` are up to date even for an empty grid.
  if (dots == 0) return;
  shapeThreads(shaping, g, halfWidth, middle, maxAvail, margin, stageBright, base);
  lightDots(dt, decayScale, trailFloor, light, power);
}

// Fills `ys_` and `bright_` for both threads, which `lightDots` then reads. `limits_` has to
// belong to the current draw.
void VornBraid::shapeThreads(const Shaping& shaping, double g, double halfWidth, double middle,
                             double maxAvail, double margin, double stageBright, double base) {
  const int n = 3 * (columns_ - 1);
  const double width = 2 * halfWidth;
  // Everything but the traces' own history and phases is the same for both threads, so each
  // sample's shaping is worked out once.
  for (int s = 0; s <= n; ++s) {
    const auto sample = static_cast<std::size_t>(s);
    // Every third sample falls on a column; x is 0 at the centre of the grid.
    const double x = g * (s / 3.0 - (columns_ - 1) / 2.0);
    const double ax = std::abs(x);
    if (ax > halfWidth) {
      // Beyond the ends the thread lies dark on the middle row, so no value of an earlier frame
      // remains.
      for (std::size_t i = 0; i < 2; ++i) {
        ys_[i][sample] = middle;
        bright_[i][sample] = 0;
      }
      continue;
    }
    const Scan sc = scan(shaping, x);
    const double u = (halfWidth + x) / width;
    // Dark within 3 units of each end, full from 17 units in.
    const double taper = std::min(smoothstep((halfWidth - 3 - x) / 14),
                                  smoothstep((halfWidth - 3 + x) / 14));
    const double inner = clamp01((ax - 14) / (std::max(halfWidth, 15.0) - 14));
    // The voice moves the thread fully within 14 units of the centre and falls to a fifth of that
    // at the ends.
    const double f = 1 - 0.8 * smoothstep(inner);
    // Ripples travel outward at 150 units per second.
    const double delay = ax / 150;
    const double carrierWave = std::sin(u * 10.053096491487338 - carrier_);  // 2π × 1.6
    const int col = std::min(static_cast<int>(std::lround(s / 3.0)), columns_ - 1);
    const double lim = std::min(limits_[static_cast<std::size_t>(col)] - margin, maxAvail);
    for (std::size_t i = 0; i < 2; ++i) {
      const Trace& trace = traces_[i];
      const Trace::PastSlots pastSlots = trace.slotsAt(delay);
      const double p0 = trace.valueAt(pastSlots, 0);
      double partials = 0;
      for (int k = 1; k <= 4; ++k) {
        const auto kk = static_cast<std::size_t>(k - 1);
        partials += trace.valueAt(pastSlots, k) * std::sin(twoPi * spatialFrequencies[kk] * u - trace.phases[kk]);
      }
      double disp = 0;
      if (lim > 0.05) {
        // tanh keeps the thread inside ±lim of the middle row.
        disp = sc.amp * taper * lim *
               std::tanh(((base + sc.swell + 0.55 * maxAvail * f * p0) * carrierWave +
                          0.7 * maxAvail * f * partials) /
                         lim);
      }
      // The threads swing to opposite sides of the middle row, which makes them cross and braid.
      ys_[i][sample] = i == 0 ? middle - disp : middle + disp;
      // The first term shows the front's light where the amplitude is small; the second dims the
      // thread towards its ends and brightens it with the voice.
      bright_[i][sample] =
          0.36 * std::max(sc.bright - sc.amp, 0.0) +
          sc.amp * stageBright * (0.55 * taper + 0.45) * (0.7 * std::min(1.8 * p0, 1.0) + 0.3);
    }
  }
  // Steep parts are dimmed.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<double>& ys = ys_[i];
    std::vector<double>& bright = bright_[i];
    for (int s = 0; s <= n; ++s) {
      // The two neighbours lie 2/3 of a column apart, hence the factor 1.5. This needs finished
      // rows on both sides, so it runs as a second pass. A slope of 3 leaves about 77% of the
      // brightness; however steep, 45% remains.
      const double slope = 1.5 * (ys[static_cast<std::size_t>(std::min(s + 1, n))] -
                                  ys[static_cast<std::size_t>(std::max(s - 1, 0))]);
      bright[static_cast<std::size_t>(s)] *= 0.55 / std::sqrt(1 + 0.22 * slope * slope) + 0.45;
    }
  }
}

namespace {

constexpr std::size_t blockBytes = sizeof(RowBlock);

// The search of one column, a block of rows at a time. Built a second time for processors
// with 256-bit vectors, where a block takes one instruction instead of two; both builds do the same
// double operations in the same order (no fused multiply-add), so they give the same bits. The
// buffers are plain doubles, copied in and out, so that no alignment is assumed of them.
__attribute__((target_clones("avx2", "default"))) void nearestOfColumn(
    const double* ys, const double* inverseLength, const double* brightness, int first, int last,
    double column, std::size_t blocks, double* best, double* bright) {
  const double infinity = std::numeric_limits<double>::infinity();
  for (std::size_t lane = 0; lane < rowsPerBlock * blocks; ++lane) {
    // Infinity lets the first segment win. Without segments it stays, with brightness 0, and the
    // dot gets no new light.
    best[lane] = infinity;
    bright[lane] = 0;
  }
  const RowBlock zero{0, 0, 0, 0};
  const RowBlock one{1, 1, 1, 1};
  for (int s = first; s <= last; ++s) {
    const double x0 = s / 3.0;
    const double y0 = ys[s];
    const double dx = 1.0 / 3.0;
    const double dy = ys[s + 1] - y0;
    const double inverse = inverseLength[s];
    // The part of the projection that is the same for all rows of the column; only the vertical
    // part varies by lane.
    const double across = (column - x0) * dx;
    const RowBlock segmentBright = zero + brightness[s];
    RowBlock row{0, 1, 2, 3};
    for (std::size_t block = 0; block < blocks; ++block, row += static_cast<double>(rowsPerBlock)) {
      RowBlock along = (across + (row - y0) * dy) * inverse;
      // Clamping to 0…1 keeps the nearest point on the segment instead of on the endless line
      // through it.
      along = along < zero ? zero : along;
      along = one < along ? one : along;
      const RowBlock ex = column - (x0 + along * dx);
      const RowBlock ey = row - (y0 + along * dy);
      const RowBlock d2 = ex * ex + ey * ey;
      RowBlock nearest;
      RowBlock light;
      std::memcpy(&nearest, best + rowsPerBlock * block, blockBytes);
      std::memcpy(&light, bright + rowsPerBlock * block, blockBytes);
      // The strict comparison leaves the earlier segment in place on a tie and yields a mask per
      // lane, which the two selections use instead of a branch.
      const auto closer = d2 < nearest;
      nearest = closer ? d2 : nearest;
      light = closer ? segmentBright : light;
      std::memcpy(best + rowsPerBlock * block, &nearest, blockBytes);
      std::memcpy(bright + rowsPerBlock * block, &light, blockBytes);
    }
  }
}

}  // namespace

// For every dot of column c, the nearest segment of thread i among first…last by squared
// distance, the first of equals winning: its distance and brightness go to `nearest_` and
// `nearestBright_`. Segments run in order with the rows inside, four rows at a time, so that the
// search needs no branch; each lane computes exactly the projection a dot-by-dot search would.
void VornBraid::nearestSegments(std::size_t i, int c, int first, int last) {
  nearestOfColumn(ys_[i].data(), inverseLengths_[i].data(), bright_[i].data(), first, last, c,
                  nearest_[i].size() / rowsPerBlock, nearest_[i].data(), nearestBright_[i].data());
}

// Turns the threads into dot values. `heads_` and `tails_` persist between calls and fade by the
// frame time given here, the tails four times as slowly; new light replaces them only where it is
// stronger.
void VornBraid::lightDots(double dt, double decayScale, double trailFloor,
                          std::vector<float>& light, std::vector<float>& power) {
  const double frame = std::isfinite(dt) ? std::max(dt, 0.0) : 0.0;
  const double kf = std::exp(-frame / std::max(0.15 * decayScale, 0.0001));
  const double ks = std::exp(-frame / std::max(0.6 * decayScale, 0.0001));
  const int n = 3 * (columns_ - 1);
  // Each segment's 1 / length², shared by every dot that searches it.
  for (std::size_t i = 0; i < 2; ++i) {
    for (int s = 0; s < n; ++s) {
      const double dy = ys_[i][static_cast<std::size_t>(s + 1)] - ys_[i][static_cast<std::size_t>(s)];
      // The horizontal part of a segment is 1/3, so 1/9 is always in the sum and a flat segment
      // can't divide by 0.
      inverseLengths_[i][static_cast<std::size_t>(s)] = 1 / (1.0 / 9.0 + dy * dy);
    }
  }
  for (int c = 0; c < columns_; ++c) {
    // Searches the three columns to either side, nine segments each way; `last` is one less
    // because segment s ends at sample s + 1. In a wide grid, column 5 searches 6 to 23. A single
    // column has no segments, so `last` is -1.
    const int first = std::max(3 * c - 9, 0);
    const int last = std::min(3 * c + 9, n) - 1;
    for (std::size_t i = 0; i < 2; ++i) nearestSegments(i, c, first, last);
    for (int r = 0; r < rows_; ++r) {
      const auto dot = static_cast<std::size_t>(r * columns_ + c);
      std::array<double, 2> v{};
      std::array<double, 2> glow{};
      for (std::size_t i = 0; i < 2; ++i) {
        const double best = nearest_[i][static_cast<std::size_t>(r)];
        const double b = nearestBright_[i][static_cast<std::size_t>(r)];
        // A dark segment lights nothing, however near: both products are 0 then.
        const double near = b == 0 ? 0 : std::exp(-4 * best);
        const double core = near * b;
        // The wider glow is added for the current frame only; the afterglow keeps just the core,
        // so halos leave no trail.
        glow[i] = b == 0 ? 0 : std::min(near + 0.5 * std::exp(-std::sqrt(best) / 0.8), 1.2) * b;
        heads_[i][dot] = std::max(static_cast<float>(heads_[i][dot] * kf), static_cast<float>(core));
        tails_[i][dot] = std::max(static_cast<float>(core), static_cast<float>(tails_[i][dot] * ks));
        v[i] = std::max({static_cast<double>(heads_[i][dot]), trailFloor * tails_[i][dot], glow[i]});
      }
      // The two threads combine like light, never beyond 1.
      const double intensity = std::min(
          std::max(1 - (1 - std::min(v[0], 1.0)) * (1 - std::min(v[1], 1.0)), 0.0), 1.0);
      // The share of the light that comes from the threads themselves rather than their afterglow.
      const double share = 0.4 * clamp01((glow[0] + glow[1]) / std::max(v[0] + v[1], 0.0001));
      // The exponent falls from 1.26 for pure afterglow to 0.9 for direct light, so trails look
      // darker than the threads at the same intensity. `power` keeps the intensity without this
      // curve.
      light[dot] = static_cast<float>(std::pow(intensity, (1.4 - share) * 0.9));
      power[dot] = static_cast<float>(intensity);
    }
  }
}

}  // namespace pellumar::app
