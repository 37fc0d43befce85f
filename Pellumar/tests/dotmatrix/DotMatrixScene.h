#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "VornDotMatrixPainter.h"

namespace pellumar::app::testing {

// A made-up voice and a frame of the dot matrix rendered from it: the plate is stepped at 60
// frames a second through `voiceSeconds` of speech in voice mode, then `modeSeconds` in the
// frame's own mode, and the last frame is painted over the dark face.
struct DotMatrixScene {
  VornDotMatrixFrame frame;
  double voiceSeconds = 1.15;
  double modeSeconds = 0.8;
  bool speaking = true;
  bool active = true;
  bool still = false;
  double scale = 1;  // device pixels per point

  struct Picture {
    QImage image;
    int fills = 0;
  };
  Picture render() const;

  // The frame's colours as the overlay passes them.
  static VornDotMatrixFrame overlayFrame(double width, double height);
  // The microphone's level and bands at a time of the made-up speech: syllables about four a
  // second, louder in the low bands.
  static double speechLevel(double time);
  static std::vector<double> speechBands(double time);
};

}  // namespace pellumar::app::testing
