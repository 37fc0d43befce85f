#pragma once

#include <QPointF>
#include <QString>
#include <array>
#include <variant>
#include <vector>

#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "screens/models/ModelBrand.h"

// The welcome page's emblem: the logo under a soft glow, two dashed rings that draw themselves,
// and sixteen model icons on two tracks that turn in opposite directions. Everything a frame shows
// follows from the picture's size and the seconds since it came on screen; with reduced motion the
// picture is finished and still. Pure functions, no state, any thread.
namespace pellumar::app::OnboardingOrbit {

struct Model {
  int id;
  QString name;
  ModelBrand brand;
  bool inner;
  int slot;
  // What the Models page lists it as: a voice model's engine identifier or a formatting model,
  // so that what is said of the icons counts only what runs on this computer.
  std::variant<QString, VornPolishModelChoice> entry;
};

// The fourteen icons: the outer track's seven (ids 0 to 6), then the inner track's (7 to 13).
const std::array<Model, 14>& models();
inline constexpr int outerCount = 7;
inline constexpr int innerCount = 7;
// Each brand once, in the order of first appearance in `models()`.
std::vector<ModelBrand> brands();

// What the welcome page uses: 1.2 revolutions a minute, reached in 2 seconds.
inline constexpr double defaultSpeed = 1.2;
inline constexpr double defaultRampSeconds = 2;

// 1 − (1 − min(x, 1))³ from 0; 0 before it starts.
double easeOut(double x);
// Revolutions made after `elapsed` seconds: constant acceleration from rest for `rampSeconds`,
// then `speed` revolutions per minute; none with reduced motion.
double turns(double elapsed, double speed, double rampSeconds, bool reduceMotion);
// Halves away from zero, as the bitmap sizes are asked for.
int roundedPoints(double value);
int logoSide(double size);
int bubbleSide(double size);
// The bitmap side for a side in points on a display of `scale` pixels per point.
int pixels(int side, double scale);
// Dash and gap of a ring of that radius: equal, about 9 points, at least 24 dashes around.
double dashLength(double radius);

struct Ring {
  double radius;
  // How much of the outline is drawn (0 to 1), and the turn of its start from the top, radians.
  double trim;
  double rotation;
  double dash;
  double lineWidth;
};

struct Icon {
  int id;
  ModelBrand brand;
  QPointF center;
  double side;
  double opacity;
};

struct Frame {
  QPointF center;
  double glowOpacity;
  double glowRadius;
  Ring smallRing;
  Ring largeRing;
  std::vector<Icon> icons;  // in `models()` order
  double logoOpacity;
  double logoSide;
  double shadowBlur;
  double shadowOffset;
};

struct Parameters {
  double size = 0;
  double elapsed = 0;
  bool reduceMotion = false;
  double speed = defaultSpeed;
  double rampSeconds = defaultRampSeconds;
};

// One frame of a picture `size` points square.
Frame frame(const Parameters& parameters);

}  // namespace pellumar::app::OnboardingOrbit
