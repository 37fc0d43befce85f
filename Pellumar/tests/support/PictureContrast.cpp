#include "support/PictureContrast.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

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

bool isNear(QRgb a, QRgb b) {
  constexpr int tolerance = 6;
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QRgb mostFrequent(const QHash<QRgb, int>& counts, const std::function<bool(QRgb)>& leftOut) {
  QRgb best = 0;
  int bestCount = -1;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    if (it.value() > bestCount && !leftOut(it.key())) {
      best = it.key();
      bestCount = it.value();
    }
  return bestCount < 0 ? counts.constBegin().key() : best;
}

// The ground of a text in the pixels of its box: the colour most of them have, unless that is the
// text's own ink and the ink fills less than most of the box. Then it is the glyphs' own fill (a
// bold letter on a gradient, whose every row has a shade of its own) and the ground is the most
// frequent colour besides it; a box that is ink nearly all over is a text on its own colour.
std::optional<QColor> groundUnder(const QImage& picture, const QRect& pixels, const QColor& colour, double opacity) {
  QHash<QRgb, int> counts;
  const QRect inside = pixels & picture.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) | 0xFF000000u];
  if (counts.isEmpty()) return std::nullopt;
  const QRgb first = mostFrequent(counts, [](QRgb) { return false; });
  const VornColor ink = ContrastRatio::composited(vorn(colour, opacity), vorn(QColor::fromRgb(first)));
  const QRgb inkPixel = QColor::fromRgbF(float(ink.red), float(ink.green), float(ink.blue)).rgb();
  if (!isNear(first, inkPixel)) return QColor::fromRgb(first);
  int inked = 0;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    if (isNear(it.key(), inkPixel)) inked += it.value();
  constexpr double mostOfTheBox = 0.6;
  if (inked >= mostOfTheBox * inside.width() * inside.height() || inked == int(inside.width() * inside.height()))
    return QColor::fromRgb(first);
  return QColor::fromRgb(mostFrequent(counts, [inkPixel](QRgb pixel) { return isNear(pixel, inkPixel); }));
}

// The window's popup layer, its items in the order they are drawn: a modal's dimming, which lies
// over everything drawn before it, and the popups, each over what it covers. A text under a
// dimming is meant to recede, and one under a popup (a tool tip over a button) is not seen: neither
// is a text on its ground.
struct PopupLayer {
  QList<const QQuickItem*> items;
  QList<bool> dims;
  QList<QRectF> popupBoxes;  // empty for a dimming or an item hidden
  QHash<const QQuickItem*, qsizetype> index;
};

void findPopupLayer(QQuickItem* item, PopupLayer& layer) {
  if (!item->inherits("QQuickOverlay")) {
    for (QQuickItem* child : item->childItems()) findPopupLayer(child, layer);
    return;
  }
  QList<QQuickItem*> children = item->childItems();
  std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
  for (QQuickItem* child : children) {
    const bool shown = child->isVisible() && child->opacity() > 0.01;
    const bool popup = child->inherits("QQuickPopupItem");
    const bool coversTheLayer = child->width() >= 0.9 * item->width() && child->height() >= 0.9 * item->height();
    layer.index.insert(child, layer.items.size());
    layer.items << child;
    layer.dims << (shown && !popup && coversTheLayer);
    layer.popupBoxes << (shown && popup ? child->mapRectToScene(QRectF(0, 0, child->width(), child->height())) : QRectF());
  }
}

struct Visit {
  const QQuickWindow* window;
  const QImage& picture;
  PopupLayer layer;
  QStringList& found;
};

// Whether what the layer draws after position `drawnAt` (-1: the page under the whole layer) dims
// the text or covers the middle of its box.
bool hiddenByTheLayer(const PopupLayer& layer, qsizetype drawnAt, const QRectF& box) {
  for (qsizetype later = drawnAt + 1; later < layer.items.size(); ++later) {
    if (layer.dims[later]) return true;
    if (layer.popupBoxes[later].contains(box.center())) return true;
  }
  return false;
}

void visit(QQuickItem* item, double opacity, qsizetype drawnAt, const Visit& v) {
  if (!item->isVisible() || !item->isEnabled()) return;
  opacity *= item->opacity();
  if (opacity <= 0.01) return;
  if (const auto inLayer = v.layer.index.constFind(item); inLayer != v.layer.index.constEnd()) drawnAt = *inLayer;
  if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
    const QRectF shown = shownBox(item, textBox(item), v.window);
    const double scale = double(v.picture.width()) / v.window->width();
    const QRect pixels = QRectF(shown.topLeft() * scale, shown.size() * scale).toAlignedRect();
    const QColor colour = item->property("color").value<QColor>();
    const bool seen = !shown.isEmpty() && !hiddenByTheLayer(v.layer, drawnAt, shown);
    const auto ground = seen && pixels.width() >= 4 && pixels.height() >= 4 ? groundUnder(v.picture, pixels, colour, opacity)
                                                                          : std::nullopt;
    if (ground) {
      const VornColor under = vorn(*ground);
      const VornColor ink = ContrastRatio::composited(vorn(colour, opacity), under);
      const double ratio = ContrastRatio::between(ink, under);
      const double minimum = isLarge(item->property("font").value<QFont>()) ? ContrastRatio::nonTextMinimum
                                                                             : ContrastRatio::bodyTextMinimum;
      if (ratio < minimum) {
        v.found << QStringLiteral("%1 < %2: %3 on %4 \"%5\"%6")
                       .arg(ratio, 0, 'f', 2)
                       .arg(minimum, 0, 'f', 1)
                       .arg(ink.toString(), under.toString(), item->property("text").toString().simplified().left(48),
                            item->objectName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(item->objectName()));
      }
    }
  }
  for (QQuickItem* child : item->childItems()) visit(child, opacity, drawnAt, v);
}

}  // namespace

QStringList lowContrastTexts(QQuickWindow* window, const QImage& picture) {
  QStringList found;
  if (!window || picture.isNull() || window->width() <= 0) return found;
  PopupLayer layer;
  findPopupLayer(window->contentItem(), layer);
  const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
  visit(window->contentItem(), 1.0, -1, Visit{window, pixels, std::move(layer), found});
  return found;
}

}  // namespace pellumar::app::testing
