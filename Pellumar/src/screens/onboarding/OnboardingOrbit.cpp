/*
 * Computes the emblem as plain numbers: frame turns a size and an elapsed time into positions,
 * sides and opacities, which a painter can draw without knowing the timing. easeOut shapes the
 * entrance and turns supplies the rotation shared by rings and icons. With the default timing the
 * entrance is over after 1.2 seconds, and from then on only the rotation changes.
 */
#include "screens/onboarding/OnboardingOrbit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar::app::OnboardingOrbit {

namespace {
constexpr double pi = std::numbers::pi;
}

// The id sets when an icon appears and the slot where it sits on its track. Slots must run from 0
// to one less than the track's count, or icons would overlap or leave a gap; the array size has to
// match the two counts together.
const std::array<Model, 14>& models() {
  using Choice = VornPolishModelChoice;
  namespace Ids = EngineIdentifiers;
  // The other platform's own recogniser and text model are parts of its system, not models
  // Pellumar could run here: the emblem leaves them and their maker's mark out.
  static const std::array<Model, 14> table{{
      {0, QStringLiteral("Parakeet V3"), ModelBrand::nvidia, false, 0, Ids::parakeetTDTv3},
      {1, QStringLiteral("Parakeet V2"), ModelBrand::nvidia, false, 1, Ids::parakeetTDTv2},
      {2, QStringLiteral("Nemotron 3.5"), ModelBrand::nvidia, false, 2, Ids::nemotronSpeech},
      {3, QStringLiteral("Qwen3-ASR 0.6B"), ModelBrand::qwen, false, 3, Ids::qwen3ASR},
      {4, QStringLiteral("Cohere Transcribe"), ModelBrand::cohere, false, 4, Ids::cohereTranscribe},
      {5, QStringLiteral("Whisper Turbo"), ModelBrand::whisper, false, 5, Ids::whisperLargeV3Turbo},
      {6, QStringLiteral("Whisper Small"), ModelBrand::whisper, false, 6, Ids::whisperSmall},
      {7, QStringLiteral("Parakeet Ultra"), ModelBrand::nvidia, true, 0, Ids::parakeetUltra},
      {8, QStringLiteral("Voxtral Realtime"), ModelBrand::mistral, true, 1, Ids::voxtralRealtime},
      {9, QStringLiteral("Parakeet Unified"), ModelBrand::nvidia, true, 2, Ids::parakeetUnified},
      {10, QStringLiteral("Omnilingual ASR"), ModelBrand::meta, true, 3, Ids::omnilingualASR},
      {11, QStringLiteral("Qwen3 1.7B"), ModelBrand::qwen, true, 4, Choice::qwen3_1_7b},
      {12, QStringLiteral("Velloc Ondrel"), ModelBrand::ondrel, true, 5, Choice::vellocOndrel},
      {13, QStringLiteral("Velloc Cavrel"), ModelBrand::cavrel, true, 6, Choice::vellocCavrel},
  }};
  return table;
}

std::vector<ModelBrand> brands() {
  std::vector<ModelBrand> seen;
  for (const Model& model : models()) {
    if (std::find(seen.begin(), seen.end(), model.brand) == seen.end()) seen.push_back(model.brand);
  }
  return seen;
}

// For x = 0.5 the rest is 0.5 and the result 1 − 0.125 = 0.875. From x = 1 on it is exactly 1,
// which lets a painter recognise a finished ring by comparing with 1.
double easeOut(double x) {
  if (x < 0) return 0;
  const double rest = 1 - std::min(x, 1.0);
  return 1 - rest * rest * rest;
}

double turns(double elapsed, double speed, double rampSeconds, bool reduceMotion) {
  if (reduceMotion) return 0;
  const double perSecond = speed / 60;
  if (elapsed <= rampSeconds) {
    // Negative times count as 0, since squaring them would turn the picture before it starts. The
    // test on rampSeconds avoids dividing by zero when there is no ramp.
    const double t = std::max(elapsed, 0.0);
    return rampSeconds > 0 ? t * t * perSecond / (2 * rampSeconds) : 0;
  }
  return perSecond * (elapsed - rampSeconds / 2);
}

int roundedPoints(double value) { return static_cast<int>(std::lround(value)); }

int logoSide(double size) { return roundedPoints(size * 0.23); }

int bubbleSide(double size) { return roundedPoints(size * 0.125); }

int pixels(int side, double scale) { return roundedPoints(side * scale); }

// A whole number of dashes lets the pattern close without a seam. Radius 60 has a circumference of
// about 377, which gives 42 dashes and a dash of about 4.49; radius 20 would give 14, so the
// minimum of 24 applies and the dash is about 2.62.
double dashLength(double radius) {
  const double circumference = 2 * pi * radius;
  const double count = std::max(std::round(circumference / 9), 24.0);
  return circumference / count / 2;
}

Frame frame(const Parameters& p) {
  const double size = p.size;
  const double t = p.elapsed;
  // Reduced motion puts each eased value at its end; together with turns returning 0, elapsed then
  // has no effect.
  const auto eased = [&p](double x) { return p.reduceMotion ? 1.0 : easeOut(x); };
  const double theta = 2 * pi * turns(t, p.speed, p.rampSeconds, p.reduceMotion);
  const double lineWidth = std::max(size / 700, 1.0);

  Frame f;
  f.center = QPointF(size * 0.5, size * 0.5);
  f.glowOpacity = eased(t / 0.8);
  f.glowRadius = size * 0.3;
  const double ringTrim = eased(t - 0.2);
  // The rings turn against each other: the small one goes with the inner icons, the large one with
  // the outer. The −pi/2 moves their start from three o'clock to the top.
  f.smallRing = {size * 0.15, ringTrim, -pi / 2 - theta, dashLength(size * 0.15), lineWidth};
  f.largeRing = {size * 0.18, ringTrim, theta - pi / 2, dashLength(size * 0.18), lineWidth};

  const double bubble = bubbleSide(size);
  f.icons.reserve(models().size());
  for (const Model& model : models()) {
    // An outer icon's centre at 0.4375 plus half its side, 0.0625, reaches 0.5, the edge of the
    // picture; larger values would be cut off.
    const double radius = model.inner ? size * 0.2775 : size * 0.4375;
    const int count = model.inner ? innerCount : outerCount;
    const double base = model.inner ? -theta : theta;
    // The cast keeps the division from being done in integers, which would put each slot at 0.
    // Slot 1 of 7 sits about 51 degrees clockwise from slot 0, as y grows downwards.
    const double angle = base + static_cast<double>(model.slot) / count * 2 * pi - pi / 2;
    // Each id starts 0.025 seconds after the one before and takes 0.45 seconds, so id 13 runs from
    // 0.325 to 0.775 seconds. Meanwhile the side grows from 0.6 of the bubble to its full size.
    const double appearance = eased((t - 0.025 * model.id) / 0.45);
    f.icons.push_back({model.id, model.brand,
                       QPointF(f.center.x() + radius * std::cos(angle), f.center.y() + radius * std::sin(angle)),
                       bubble * (0.6 + 0.4 * appearance), appearance});
  }

  const double grown = eased(2 * t);
  f.logoOpacity = grown;
  f.logoSide = logoSide(size) * (0.55 + 0.45 * grown);
  f.shadowBlur = size * 0.03;
  f.shadowOffset = size * 0.015;
  return f;
}

}  // namespace pellumar::app::OnboardingOrbit
