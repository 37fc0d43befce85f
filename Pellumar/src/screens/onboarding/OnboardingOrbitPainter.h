#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <optional>

#include "screens/onboarding/OnboardingOrbit.h"

class QPainter;

namespace pellumar::app {

// Draws one frame of the welcome orbit with the bitmaps it was handed: the glow, the two dashed
// rings, the icons whose brand has a bitmap (the others leave their place empty) and the logo
// with its shadow. The bitmaps are looked up once per size by the view; a frame only draws them.
class OnboardingOrbitPainter {
 public:
  struct Artwork {
    std::optional<QImage> logo;
    QHash<int, QImage> icons;  // by ModelBrand
    // The glow drawn once for a radius, colour and pixel density; each frame only fades it.
    mutable QImage glow;
    mutable double glowRadius = 0;
    mutable QColor glowColour;
    // The outline of each finished ring, dashes and all, by radius: turning it is a rotation.
    mutable QHash<double, QPainterPath> rings;
  };
  struct Colours {
    QColor accent;
    QColor ring;
  };

  // The bitmaps for a picture `size` points square on a display of `scale` pixels per point,
  // from the shipped brand artwork.
  static Artwork artwork(double size, double scale);

  static void paint(QPainter& painter, const OnboardingOrbit::Frame& frame, const Artwork& artwork,
                    const Colours& colours);
};

}  // namespace pellumar::app
