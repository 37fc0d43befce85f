/*
 * Prepares the orbit's images and paints one frame of it. The artwork is rendered for a given size
 * and scale and handed to paint, which draws from back to front: glow, rings, model icons, logo
 * shadow, logo. Positions, sizes and opacities come ready in the frame, so nothing here keeps time
 * or state between calls.
 */
#include "onboarding/OnboardingOrbitPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "app/BrandAssets.h"

namespace pellumar::app {

namespace {

QColor withAlpha(QColor colour, double opacity) {
  // Scales the alpha the colour already has instead of replacing it: an accent at 0.5 with opacity
  // 0.12 ends at 0.06.
  colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
  return colour;
}

QRectF square(QPointF center, double side) { return {center.x() - side / 2, center.y() - side / 2, side, side}; }

void paintRing(QPainter& painter, QPointF center, const OnboardingOrbit::Ring& ring, const QColor& colour) {
  if (ring.trim <= 0) return;
  QPainterPath outline;
  const QRectF bounds = square({0, 0}, ring.radius * 2);
  if (ring.trim >= 1) {
    outline.addEllipse(bounds);
  } else {
    // From the start of the circle (three o'clock before the rotation) clockwise on screen.
    outline.arcMoveTo(bounds, 0);
    // Qt counts positive sweeps counter-clockwise, hence the minus: a trim of 0.25 sweeps -90
    // degrees, from three o'clock to six o'clock.
    outline.arcTo(bounds, 0, -360.0 * ring.trim);
  }
  QPen pen(colour, ring.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  // The pen's dash pattern is in line widths.
  const double unit = ring.dash / ring.lineWidth;
  pen.setDashPattern({unit, unit});
  pen.setDashOffset(0);
  painter.save();
  // The outline is built around the origin, so moving the origin to the center first makes the
  // rotation turn the ring about its own middle.
  painter.translate(center);
  painter.rotate(ring.rotation * 180 / std::numbers::pi);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.restore();
}

}  // namespace

OnboardingOrbitPainter::Artwork OnboardingOrbitPainter::artwork(double size, double scale) {
  Artwork artwork;
  artwork.logo = BrandAssets::orbitRendition(QStringLiteral("Brand/VornLogoCircle.png"),
                                             OnboardingOrbit::pixels(OnboardingOrbit::logoSide(size), scale));
  const int iconPixels = OnboardingOrbit::pixels(OnboardingOrbit::bubbleSide(size), scale);
  for (ModelBrand brand : OnboardingOrbit::brands()) {
    const QString path = QStringLiteral("Brand/Models/Icons/") + ModelBrands::toString(brand) + QStringLiteral("-circle.png");
    // An icon that cannot be rendered is left out of the map, and paint skips brands it does not
    // find there.
    if (auto image = BrandAssets::orbitRendition(path, iconPixels)) artwork.icons.insert(static_cast<int>(brand), *image);
  }
  return artwork;
}

void OnboardingOrbitPainter::paint(QPainter& painter, const OnboardingOrbit::Frame& frame, const Artwork& artwork,
                                   const Colours& colours) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);

  // The glow.
  if (frame.glowOpacity > 0 && frame.glowRadius > 0) {
    QRadialGradient glow(frame.center, frame.glowRadius);
    glow.setColorAt(0, withAlpha(colours.accent, 0.12));
    glow.setColorAt(0.5, withAlpha(colours.accent, 0.04));
    glow.setColorAt(1, Qt::transparent);
    painter.save();
    painter.setOpacity(frame.glowOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(frame.center, frame.glowRadius, frame.glowRadius);
    painter.restore();
  }

  paintRing(painter, frame.center, frame.smallRing, colours.ring);
  paintRing(painter, frame.center, frame.largeRing, colours.ring);

  if (!artwork.icons.isEmpty()) {
    for (const auto& icon : frame.icons) {
      const auto image = artwork.icons.constFind(static_cast<int>(icon.brand));
      if (image == artwork.icons.constEnd() || icon.opacity <= 0) continue;
      painter.setOpacity(icon.opacity);
      painter.drawImage(square(icon.center, icon.side), *image);
    }
    // The icons set the painter's opacity without a save, so it is put back to 1 for whatever is
    // drawn next.
    painter.setOpacity(1);
  }

  if (artwork.logo && frame.logoOpacity > 0) {
    painter.save();
    painter.setOpacity(frame.logoOpacity);
    // The shadow of the round logo: black at 0.4 under its disc, fading out over the blur radius.
    const QPointF shadowCenter(frame.center.x(), frame.center.y() + frame.shadowOffset);
    const double disc = frame.logoSide / 2;
    const double outer = disc + frame.shadowBlur;
    if (outer > 0) {
      QRadialGradient shadow(shadowCenter, outer);
      // The stop up to which the shadow stays fully dark, as a fraction of the outer radius. A
      // logo side of 100 with blur 10 gives disc 50, outer 60 and 40 / 60, about 0.67: dark to
      // radius 40, gone at 60. With a blur as large as the disc, fading starts at the center.
      const double inside = disc > frame.shadowBlur ? (disc - frame.shadowBlur) / outer : 0;
      shadow.setColorAt(0, QColor(0, 0, 0, 102));
      shadow.setColorAt(inside, QColor(0, 0, 0, 102));
      shadow.setColorAt(1, Qt::transparent);
      painter.setPen(Qt::NoPen);
      painter.setBrush(shadow);
      painter.drawEllipse(shadowCenter, outer, outer);
    }
    painter.drawImage(square(frame.center, frame.logoSide), *artwork.logo);
    painter.restore();
  }
}

}  // namespace pellumar::app
