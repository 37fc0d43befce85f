#include "support/PictureContrast.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include "pellumar/core/design/ContrastRatio.h"

namespace pellumar::app::testing {

namespace {

// Qt's Text.horizontalAlignment and Text.verticalAlignment values.
constexpr int alignRight = 0x2;
constexpr int alignHCenter = 0x4;
constexpr int alignBottom = 0x40;
constexpr int alignVCenter = 0x80;

VornColor vorn(const QColor& color, double opacity = 1) {
  return VornColor::rgb(color.redF(), color.greenF(), color.blueF(), color.alphaF() * opacity);
}

// The part of the item's text box the window shows, in scene coordinates: within every clipping
// ancestor and the window.
QRectF shownBox(const QQuickItem* item, const QRectF& box, const QQuickWindow* window) {
  QRectF shown = item->mapRectToScene(box);
  for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    if (up->clip()) shown &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
  }
  return shown & QRectF(0, 0, window->width(), window->height());
}

// Where the text's lines lie inside the item, by its alignment.
QRectF textBox(const QQuickItem* text) {
  const double width = std::min(text->property("contentWidth").toDouble(), text->width());
  const double height = std::min(text->property("contentHeight").toDouble(), text->height());
  const int horizontal = text->property("horizontalAlignment").toInt();
  const int vertical = text->property("verticalAlignment").toInt();
  double x = 0;
  if (horizontal & alignRight) x = text->width() - width;
  if (horizontal & alignHCenter) x = (text->width() - width) / 2;
  double y = 0;
  if (vertical & alignBottom) y = text->height() - height;
  if (vertical & alignVCenter) y = (text->height() - height) / 2;
  return QRectF(x, y, width, height);
}

bool isLarge(const QFont& font) {
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0;
  return pixels >= 24 || (pixels >= 18.66 && font.weight() >= QFont::Bold);
}

std::optional<QColor> mostFrequent(const QImage& picture, const QRect& pixels) {
  QHash<QRgb, int> counts;
  const QRect inside = pixels & picture.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
  if (counts.isEmpty()) return std::nullopt;
  auto best = counts.constBegin();
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    if (it.value() > best.value()) best = it;
  return QColor::fromRgb(best.key());
}

void visit(QQuickItem* item, double opacity, const QQuickWindow* window, const QImage& picture, QStringList& found) {
  if (!item->isVisible() || !item->isEnabled()) return;
  opacity *= item->opacity();
  if (opacity <= 0.01) return;
  if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
    const QRectF shown = shownBox(item, textBox(item), window);
    const double scale = double(picture.width()) / window->width();
    const QRect pixels = QRectF(shown.topLeft() * scale, shown.size() * scale).toAlignedRect();
    const auto ground = pixels.width() >= 4 && pixels.height() >= 4 ? mostFrequent(picture, pixels) : std::nullopt;
    if (ground) {
      const VornColor under = vorn(*ground);
      const VornColor ink = ContrastRatio::composited(vorn(item->property("color").value<QColor>(), opacity), under);
      const double ratio = ContrastRatio::between(ink, under);
      const double minimum = isLarge(item->property("font").value<QFont>()) ? ContrastRatio::nonTextMinimum
                                                                             : ContrastRatio::bodyTextMinimum;
      if (ratio < minimum) {
        found << QStringLiteral("%1 < %2: %3 on %4 \"%5\"%6")
                     .arg(ratio, 0, 'f', 2)
                     .arg(minimum, 0, 'f', 1)
                     .arg(ink.toString(), under.toString(), item->property("text").toString().simplified().left(48),
                          item->objectName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(item->objectName()));
      }
    }
  }
  for (QQuickItem* child : item->childItems()) visit(child, opacity, window, picture, found);
}

}  // namespace

QStringList lowContrastTexts(QQuickWindow* window, const QImage& picture) {
  QStringList found;
  if (!window || picture.isNull() || window->width() <= 0) return found;
  visit(window->contentItem(), 1.0, window, picture.convertToFormat(QImage::Format_RGB32), found);
  return found;
}

}  // namespace pellumar::app::testing
