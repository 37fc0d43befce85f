/*
 * Draws a computed frame with QPainter, back to front: glow, rings, icons, then the logo with its
 * shadow. artwork loads the bitmaps for one size and display scale, and paint reuses them from
 * frame to frame. paint also fills caches inside the Artwork for the glow and the finished rings,
 * although it takes it as const, so one Artwork must not be painted from two threads at once.
 */
#include "screens/onboarding/OnboardingOrbitPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPaintDevice>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "screens/brand/BrandAssets.h"

namespace pellumar::app {

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with an opacity
// of 0.12 ends at 0.06.
QColor withAlpha(QColor colour, double opacity) {
  colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
  return colour;
}

QRectF square(QPointF center, double side) { return {center.x() - side / 2, center.y() - side / 2, side, side}; }

// Flat caps matter here: other caps would lengthen the dashes into the gaps, which are meant to be
// equally long. The line width must not be 0, as the dash is divided by it; frame keeps it at 1 or
// more.
QPen ringPen(const OnboardingOrbit::Ring& ring, const QColor& colour) {
  QPen pen(colour, ring.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  // The pen's dash pattern is in line widths.
  const double unit = ring.dash / ring.lineWidth;
  pen.setDashPattern({unit, unit});
  pen.setDashOffset(0);
  return pen;
}

// A finished ring is stroked once into a fillable outline and then only moved, rotated and filled.
// While the ring is still growing its shape differs with the trim, so it is stroked afresh and not
// cached.
void paintRing(QPainter& painter, QPointF center, const OnboardingOrbit::Ring& ring, const QColor& colour,
               QHash<double, QPainterPath>& finished) {
  if (ring.trim <= 0) return;
  if (ring.trim >= 1) {
    auto outline = finished.find(ring.radius);
    if (outline == finished.end()) {
      QPainterPath circle;
      // Built around the origin, so the same outline serves any centre and rotation. The colour is
      // given when filling and is not part of the cached shape; the key is the radius alone.
      circle.addEllipse(square({0, 0}, ring.radius * 2));
      QPainterPathStroker stroker(ringPen(ring, colour));
      outline = finished.insert(ring.radius, stroker.createStroke(circle));
    }
    painter.save();
    painter.translate(center);
    // The frame gives radians and QPainter takes degrees.
    painter.rotate(ring.rotation * 180 / std::numbers::pi);
    painter.fillPath(*outline, colour);
    painter.restore();
    return;
  }
  // While it draws itself: from the start of the circle (three o'clock before the rotation)
  // clockwise on screen, as far as the trim.
  QPainterPath outline;
  const QRectF bounds = square({0, 0}, ring.radius * 2);
  // Without this move the arc would be joined to the origin by a straight line.
  outline.arcMoveTo(bounds, 0);
  // Qt counts positive angles counterclockwise, hence the minus sign. A trim of 0.25 sweeps 90
  // degrees, which with the starting rotation of −90 degrees runs from the top to three o'clock.
  outline.arcTo(bounds, 0, -360.0 * ring.trim);
  painter.save();
  painter.translate(center);
  painter.rotate(ring.rotation * 180 / std::numbers::pi);
  painter.setPen(ringPen(ring, colour));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.restore();
}

}  // namespace

// Size and scale should be those the frames are drawn with, so bitmaps are close to their pixel
// size on screen. Size 400 at scale 2 asks for a logo of 184 pixels and icons of 100. An icon that
// does not load is left out, and paint skips it.
OnboardingOrbitPainter::Artwork OnboardingOrbitPainter::artwork(double size, double scale) {
  Artwork artwork;
  artwork.logo = BrandAssets::orbitRendition(QStringLiteral("Brand/VornLogoCircle.png"),
                                             OnboardingOrbit::pixels(OnboardingOrbit::logoSide(size), scale));
  const int iconPixels = OnboardingOrbit::pixels(OnboardingOrbit::bubbleSide(size), scale);
  for (ModelBrand brand : OnboardingOrbit::brands()) {
    const QString path = QStringLiteral("Brand/Models/Icons/") + ModelBrands::toString(brand) + QStringLiteral("-circle.png");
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
    // The bitmap is made in device pixels to stay sharp: a radius of 120 at scale 2 needs 480
    // pixels. A change of radius, accent colour or pixel width makes a new one.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const int side = static_cast<int>(std::ceil(frame.glowRadius * 2 * scale));
    if (artwork.glow.isNull() || artwork.glowRadius != frame.glowRadius || artwork.glowColour != colours.accent ||
        artwork.glow.width() != side) {
      artwork.glow = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
      // A new QImage has undefined contents, and the corners outside the ellipse are never
      // painted.
      artwork.glow.fill(Qt::transparent);
      QPainter glowPainter(&artwork.glow);
      glowPainter.setRenderHint(QPainter::Antialiasing);
      const QPointF middle(side / 2.0, side / 2.0);
      QRadialGradient glow(middle, side / 2.0);
      glow.setColorAt(0, withAlpha(colours.accent, 0.12));
      glow.setColorAt(0.5, withAlpha(colours.accent, 0.04));
      glow.setColorAt(1, Qt::transparent);
      glowPainter.setPen(Qt::NoPen);
      glowPainter.setBrush(glow);
      glowPainter.drawEllipse(middle, side / 2.0, side / 2.0);
      artwork.glowRadius = frame.glowRadius;
      artwork.glowColour = colours.accent;
    }
    // Opacity is applied when drawing and is not part of the cached bitmap, so the fade-in reuses
    // one image. It is set outright here and put back to 1, so an opacity set by the caller does
    // not carry through.
    painter.setOpacity(frame.glowOpacity);
    painter.drawImage(square(frame.center, frame.glowRadius * 2), artwork.glow);
    painter.setOpacity(1);
  }

  paintRing(painter, frame.center, frame.smallRing, colours.ring, artwork.rings);
  paintRing(painter, frame.center, frame.largeRing, colours.ring, artwork.rings);

  if (!artwork.icons.isEmpty()) {
    for (const auto& icon : frame.icons) {
      const auto image = artwork.icons.constFind(static_cast<int>(icon.brand));
      // Skips icons without a bitmap and those whose turn to appear has not come yet.
      if (image == artwork.icons.constEnd() || icon.opacity <= 0) continue;
      painter.setOpacity(icon.opacity);
      painter.drawImage(square(icon.center, icon.side), *image);
    }
    painter.setOpacity(1);
  }

  if (artwork.logo && frame.logoOpacity > 0) {
    // The saved state brings back the opacity, pen and brush changed below. The opacity covers
    // shadow and logo alike, so they fade in together.
    painter.save();
    painter.setOpacity(frame.logoOpacity);
    // The shadow of the round logo: black at 0.4 under its disc, fading out over the blur radius.
    const QPointF shadowCenter(frame.center.x(), frame.center.y() + frame.shadowOffset);
    const double disc = frame.logoSide / 2;
    const double outer = disc + frame.shadowBlur;
    if (outer > 0) {
      QRadialGradient shadow(shadowCenter, outer);
      // For size 400 at full growth the disc is 46 and the blur 12, so outer is 58 and inside is
      // 34 / 58, about 0.59: the shadow is even out to 34 and gone at 58. A disc no larger than
      // the blur would give a stop of 0 or less, so 0 is used.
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
