/*
 * Replays a made-up dictation frame by frame and returns the last picture. One plate and one
 * painter live through the whole run, so whatever they keep from earlier frames reaches that
 * picture; painting the final moment alone would not be equivalent. Voice level and bands are pure
 * functions of time and the start date is fixed, which makes a run repeatable.
 */
#include "DotMatrixScene.h"

#include <QPainter>
#include <cmath>

#include "VornDotMatrixView.h"
#include "screens/overlay/drawing/VornDotPlate.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app::testing {

namespace {

// Resolves the token for the dark appearance explicitly, so the system's own appearance does not
// affect the colours.
QColor dark(const AdaptiveColor& token) {
  const VornColor c = token.resolved(Appearance::dark);
  return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                          static_cast<float>(c.opacity));
}

// A fixed date, so that every rendering of a scene is the same picture.
constexpr double startDate = 787000000.0;

}  // namespace

VornDotMatrixFrame DotMatrixScene::overlayFrame(double width, double height) {
  VornDotMatrixFrame frame;
  frame.size = QSizeF(width, height);
  frame.tint = dark(VornDesign::Semantic::textPrimary);
  frame.glow = dark(VornDesign::Semantic::accent);
  frame.alarmTint = dark(VornDesign::Semantic::danger);
  frame.textColor = frame.tint;
  return frame;
}

double DotMatrixScene::speechLevel(double time) {
  // The syllable factor runs from 0 to 1 and the phrase factor from 0.2 to 1, so the level stays
  // between 0.08 and 0.70. At time 0 they are 0.5 and about 0.94, giving about 0.37.
  const double syllable = 0.5 + 0.5 * std::sin(2 * M_PI * 3.7 * time);
  const double phrase = 0.6 + 0.4 * std::sin(2 * M_PI * 0.45 * time + 1);
  return std::clamp(0.08 + 0.62 * syllable * phrase, 0.0, 1.0);
}

std::vector<double> DotMatrixScene::speechBands(double time) {
  std::vector<double> bands(17);
  const double level = speechLevel(time);
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const double x = static_cast<double>(k) / 16.0;
    // Two bumps over the band position x, which runs from 0 to 1: a strong one that drifts between
    // 0.15 and 0.35, and a weaker fixed one at 0.62. Bands far from both still get a quarter of
    // the level.
    const double formant = std::exp(-std::pow((x - 0.25 - 0.1 * std::sin(5.1 * time)) / 0.18, 2)) +
                           0.6 * std::exp(-std::pow((x - 0.62) / 0.12, 2));
    bands[k] = std::clamp(level * (0.25 + 0.9 * formant), 0.0, 1.0);
  }
  return bands;
}

DotMatrixScene::Picture DotMatrixScene::render() const {
  // Rounded up so that a fractional size is not cut off: 21.4 points at scale 1 need 22 pixels.
  const QSize pixels(static_cast<int>(std::ceil(frame.size.width() * scale)),
                     static_cast<int>(std::ceil(frame.size.height() * scale)));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  VornDotPlate plate;
  VornDotMatrixPainter painter;
  // With the default 1.15 and 0.8 seconds this gives 69 and 48. The loop includes its upper bound,
  // so it paints 118 frames, and the frame's own mode begins at frame 70. In voice mode there is
  // no second part.
  const int voiceFrames = static_cast<int>(std::lround(voiceSeconds * 60));
  const int modeFrames = frame.mode == VornDotMatrixMode::voice ? 0 : static_cast<int>(std::lround(modeSeconds * 60));
  Picture picture;
  for (int i = 0; i <= voiceFrames + modeFrames; ++i) {
    const double t = i / 60.0;
    VornDotMatrixFrame now = frame;
    // The lead-in is painted as plain voice without the message, so the painter first meets the
    // lettering together with the mode it belongs to.
    if (i <= voiceFrames && frame.mode != VornDotMatrixMode::voice) {
      now.mode = VornDotMatrixMode::voice;
      now.message.clear();
    }
    const bool inVoice = now.mode == VornDotMatrixMode::voice;
    const std::vector<double> bands = speaking && inVoice ? speechBands(t) : std::vector<double>(17, 0.0);
    const double level = speaking && inVoice ? speechLevel(t) : 0;
    // The image is reused, so the face is painted over the previous frame before the next one is
    // drawn.
    image.fill(VornDotMatrixView::face());
    QPainter p(&image);
    // Overwritten on each pass: the count returned is that of the last frame, not a total.
    picture.fills = painter.paint(p, now, plate, {startDate + t, bands, level, still, !active});
  }
  picture.image = image;
  return picture;
}

}  // namespace pellumar::app::testing
