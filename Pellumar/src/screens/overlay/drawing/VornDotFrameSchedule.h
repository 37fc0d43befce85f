#pragma once

#include "screens/overlay/drawing/VornDotMatrix.h"

namespace pellumar::app {

// How often the dot matrix draws a frame. Frames follow the steps of Qt's animation timer, at most
// 60 a second; a quiet voice while nothing else happens drops to one frame every 0.05 s; reduced
// motion draws still pictures at most 12 times a second; nothing is drawn while the view is off
// screen or a spelled message stands still.
struct VornDotFrameSchedule {
  struct Inputs {
    bool reduceMotion = false;        // the overlay's own setting
    bool systemReduceMotion = false;  // the desktop's
    bool onScreen = true;
    VornDotMatrixMode mode = VornDotMatrixMode::voice;
    bool hasMessage = false;
    bool active = false;
    double level = 0;
  };

  bool still = false;
  // The shortest time between two frames, in seconds.
  double interval = 1.0 / 60;
  // No frames of its own; a change of the voice, or of what the view shows, still draws one.
  bool paused = false;

  static double frameInterval(bool still, bool active, VornDotMatrixMode mode, double level);
  static VornDotFrameSchedule decide(const Inputs& inputs);
};

}  // namespace pellumar::app
