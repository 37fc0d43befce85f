#include "VornDotMatrixPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "overlay/drawing/DrawingMath.h"

namespace pellumar::app {

namespace Geometry = VornDotGeometry;

namespace {

QColor withOpacity(QColor colour, double factor) {
  colour.setAlphaF(static_cast<float>(std::clamp(colour.alphaF() * factor, 0.0, 1.0)));
  return colour;
}

QColor rgb(double red, double green, double blue) {
  return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

QColor blend(const QColor& from, const QColor& toward, double amount) {
  return rgb(from.redF() + (toward.redF() - from.redF()) * amount,
             from.greenF() + (toward.greenF() - from.greenF()) * amount,
             from.blueF() + (toward.blueF() - from.blueF()) * amount);
}

}  // namespace

QColor VornDotMatrixPainter::mix(const QColor& from, const QColor& toward, double amount) {
  if (!(amount > 0)) return from;
  QColor mixed = blend(from, toward, amount);
  mixed.setAlphaF(from.alphaF());
  return mixed;
}

void VornDotMatrixPainter::clearPaths() {
  for (auto& batch : paths_) {
    for (QPainterPath& path : batch) path.clear();
  }
}

void VornDotMatrixPainter::add(Batch batch, int level, double cx, double cy, double radius) {
  if (level <= 0) return;
  QPainterPath& path = paths_[batch][static_cast<std::size_t>(std::min(level, 32))];
  path.addEllipse(QPointF(cx, cy), radius, radius);
}

int VornDotMatrixPainter::fill(QPainter& painter, Batch batch, int level, const QColor& colour) {
  QPainterPath& path = paths_[batch][static_cast<std::size_t>(level)];
  if (path.isEmpty() || colour.alphaF() <= 0) return 0;
  path.setFillRule(Qt::WindingFill);
  painter.fillPath(path, colour);
  return 1;
}

const std::vector<VornDotLettering::Arrangement>& VornDotMatrixPainter::arrangementsOf(const QString& message) {
  if (message != arrangedMessage_ || arrangements_.empty()) {
    arrangedMessage_ = message;
    arrangements_ = VornDotLettering::arrangements(message.toStdString());
  }
  return arrangements_;
}

int VornDotMatrixPainter::paint(QPainter& painter, const VornDotMatrixFrame& frame, VornDotPlate& plate,
                                const VornDotMatrixVoice& voice) {
  const double w = frame.size.width();
  const double h = frame.size.height();
  const VornDotMatrixLayout drawn = Geometry::drawnLayout(frame.configured, frame.designHeight, frame.style, w, h);
  const bool shapeMode = Geometry::isShapeMode(frame.configured);
  const Geometry::Shape shape{Geometry::shapeRect(w, h, frame.reveal), frame.cornerRadius, frame.squareTop};

  const bool hasReach = Geometry::reach(frame.configured, drawn, w, h, shape, reach_);
  std::optional<int> fullColumns;
  if (frame.reveal) {
    const Geometry::Shape full{Geometry::shapeRect(w, h, std::nullopt), frame.cornerRadius, frame.squareTop};
    if (Geometry::reach(frame.configured, drawn, w, h, full, fullReach_)) {
      fullColumns = static_cast<int>(std::count_if(fullReach_.begin(), fullReach_.end(), [](double r) { return r > 0.5; }));
    }
  }
  plate.step(voice.time, frame.mode, frame.style, drawn,
             hasReach ? std::optional<std::span<const double>>(reach_) : std::nullopt, fullColumns, voice.bands,
             voice.level, voice.still, voice.idle);

  // 1. Setup.
  const bool hasMessage = !frame.message.isEmpty();
  const bool spelledInVoice = frame.mode == VornDotMatrixMode::voice && hasMessage;
  const bool loopsLook = frame.style == VornDotStyle::loops && !spelledInVoice;
  const double g = (loopsLook ? 0.16 : 0.1) * plate.grid();
  const double hush = spelledInVoice ? 0 : plate.hush();
  const double alarm = plate.alarm();
  const QColor accent = spelledInVoice ? frame.glow : frame.alarmTint;
  const double pitch = drawn.pitch;
  const double dotSize = drawn.dotSize;

  clearPaths();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);

  // 3. Message placement and 4. letter dots.
  std::optional<Geometry::Rect> textBox;
  bool writeAsText = false;
  if (hasMessage) {
    const auto& arrangements = arrangementsOf(frame.message);
    const auto fit = Geometry::fitMessage(arrangements, shapeMode, shape, drawn, h);
    if (!fit) {
      writeAsText = true;
    } else {
      const double s = fit->scale;
      double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
      for (const auto& spot : arrangements[fit->arrangement].spots) {
        const double x = shape.rect.midX() + s * spot.x;
        const double y = h / 2 + s * spot.y;
        const int level = frame.mode == VornDotMatrixMode::voice
                              ? 32
                              : Geometry::intensityLevel(
                                    smoothstep((plate.failedFor() - (0.2 * spot.along + 0.08)) / 0.08));
        add(letterCores, level, x, y, 0.38 * s);
        add(letterHalos, level, x, y, 0.95 * s);
        if (!spot.isMark) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
      if (!std::isfinite(minX)) minX = maxX = shape.rect.midX(), minY = maxY = h / 2;
      textBox = Geometry::Rect{minX - 1.5 * s, minY - s, maxX - minX + 3 * s, maxY - minY + 2 * s};
    }
  }

  // 5. and 6. The grid's dots.
  const auto& plateLayout = plate.layout();
  const std::vector<float>& glow = plate.glow();
  const std::vector<float>& power = plate.power();
  for (int r = 0; r < drawn.rows; ++r) {
    const double y = Geometry::dotY(drawn, h, r);
    const double gRow = loopsLook ? g * (1 - 0.7 * smoothstep((std::abs(y - h / 2) / (h / 2) - 0.35) / 0.6)) : g;
    for (int c = 0; c < drawn.columns; ++c) {
      const double x = Geometry::dotX(drawn, w, c);
      double m = shapeMode ? Geometry::shapeMask(shape, drawn, x, y) : 1;
      if (textBox) m *= 1 - 0.68 * (1 - smoothstep(std::min(Geometry::distanceToRect(*textBox, x, y) / 7.5, 1.0)));
      if (m <= 0.02) continue;
      double v = 0;
      double p = 0;
      if (plateLayout) {
        const auto index = static_cast<std::size_t>(r) * static_cast<std::size_t>(plateLayout->columns) +
                           static_cast<std::size_t>(c);
        if (c < plateLayout->columns && index < glow.size()) v = hush * glow[index];
        if (c < plateLayout->columns && index < power.size()) p = power[index];
      }
      if (loopsLook) {
        const double radius = pitch * (0.25 + 0.17 * std::pow(std::max(p, 0.0), 0.6));
        add(cores, Geometry::intensityLevel(m * (gRow + (1 - gRow) * v)), x, y, radius);
        const int haloLevel = Geometry::intensityLevel(hush * p * m);
        if (haloLevel >= 2) add(halos, haloLevel, x, y, 2 * radius);
      } else {
        add(cores, Geometry::intensityLevel(m * (g + (1 - g) * v)), x, y, dotSize / 2);
        const int haloLevel = Geometry::intensityLevel(m * v);
        if (haloLevel >= 5) {
          add(halos, haloLevel, x, y, 1.9 * dotSize);
          add(secondHalos, haloLevel, x, y, 1.178 * dotSize);
        }
      }
    }
  }

  // 7. Filling.
  int fills = 0;
  if (loopsLook) {
    const double cool = plate.cool();
    const QColor base = blend(rgb(0.86, 0.83, 0.77), rgb(0.70, 0.78, 0.90), cool);
    const QColor top = blend(rgb(0.98, 0.96, 0.92), rgb(0.92, 0.95, 1.00), cool);
    const auto colourAt = [&](int j) {
      const double t = j / 32.0;
      QColor colour = blend(base, top, std::min(1.1 * t * t, 0.9));
      return alarm > 0 ? blend(colour, frame.alarmTint, alarm) : colour;
    };
    for (int j = 2; j <= 32; ++j) {
      const double t = j / 32.0;
      fills += fill(painter, halos, j, withOpacity(colourAt(j), 0.132 * t * t));
    }
    for (int j = 1; j <= 32; ++j) fills += fill(painter, cores, j, withOpacity(colourAt(j), j / 32.0));
  } else {
    const QColor dotColour = mix(frame.tint, frame.alarmTint, alarm);
    const QColor haloColour = mix(frame.glow, frame.alarmTint, alarm);
    for (int j = 5; j <= 32; ++j) {
      fills += fill(painter, halos, j, withOpacity(haloColour, j / 32.0 * 0.1));
      fills += fill(painter, secondHalos, j, withOpacity(haloColour, j / 32.0 * 0.16));
    }
    for (int k = 1; k <= 32; ++k) fills += fill(painter, cores, k, withOpacity(dotColour, k / 32.0));
  }
  if (textBox) {
    const QColor letterColour = mix(Qt::white, accent, 0.3);
    for (int k = 1; k <= 32; ++k) {
      fills += fill(painter, letterHalos, k, withOpacity(accent, 0.18 * k / 32.0));
      fills += fill(painter, letterCores, k, withOpacity(letterColour, k / 32.0));
    }
  }
  if (writeAsText) fills += drawText(painter, frame, shape.rect, plate.failedFor());
  return fills;
}

// 8. A message the dot font cannot spell, as text in the overlay's notice font.
int VornDotMatrixPainter::drawText(QPainter& painter, const VornDotMatrixFrame& frame,
                                   const VornDotGeometry::Rect& shape, double failedFor) {
  const double o = frame.mode == VornDotMatrixMode::voice ? 1 : smoothstep((failedFor - 0.1) / 0.18);
  if (o <= 0) return 0;
  const double h = frame.size.height();
  painter.save();
  painter.setOpacity(o);
  QFont font;
  // 12.5 points of the overlay's type are 12.5 device-independent pixels here.
  const double dpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96;
  font.setPointSizeF(12.5 * 72.0 / std::max(dpi, 1.0));
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  const double maxWidth = std::max(shape.width - 40, 0.0);
  const QRectF box(-maxWidth / 2, -h / 2, maxWidth, h);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  painter.translate(shape.midX(), h / 2);
  const double scale = 0.94 + 0.06 * o;
  painter.scale(scale, scale);
  // A soft dark shadow under the text, then the text; a fading text is also slightly spread.
  const double spread = o < 1 ? 3 * (1 - o) : 0;
  painter.setPen(QColor::fromRgbF(0, 0, 0, 0.7f / 4));
  for (const QPointF offset : {QPointF(-1.5, 0), QPointF(1.5, 0), QPointF(0, -1.5), QPointF(0, 1.5)}) {
    painter.drawText(box.translated(offset * (1 + spread / 3)), flags, frame.message);
  }
  painter.setPen(frame.textColor);
  painter.drawText(box, flags, frame.message);
  painter.restore();
  return 1;
}

}  // namespace pellumar::app
