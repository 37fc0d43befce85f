#include "VornDotMatrixPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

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

void VornDotMatrixPainter::clearBatches() {
  for (auto& batch : batches_) {
    for (std::vector<Disc>& discs : batch) discs.clear();
  }
}

void VornDotMatrixPainter::add(Batch batch, int level, double cx, double cy, double radius) {
  if (level <= 0) return;
  batches_[batch][static_cast<std::size_t>(std::min(level, 32))].push_back(
      {static_cast<float>(cx * pixelRatio_), static_cast<float>(cy * pixelRatio_),
       static_cast<float>(radius * pixelRatio_)});
}

// Fills one batch: the coverage of its discs (antialiased over one pixel at the edge) is merged by
// taking the largest at every pixel, then the colour is blended over the layer through it.
int VornDotMatrixPainter::fill(Batch batch, int level, const QColor& colour) {
  const std::vector<Disc>& discs = batches_[batch][static_cast<std::size_t>(level)];
  const float alpha = colour.alphaF();
  if (discs.empty() || alpha <= 0) return 0;
  const int width = layer_.width();
  const int height = layer_.height();
  const auto box = [&](const Disc& disc, int& x0, int& x1, int& y0, int& y1) {
    x0 = std::max(static_cast<int>(std::floor(disc.x - disc.radius - 0.5f)), 0);
    x1 = std::min(static_cast<int>(std::ceil(disc.x + disc.radius + 0.5f)), width - 1);
    y0 = std::max(static_cast<int>(std::floor(disc.y - disc.radius - 0.5f)), 0);
    y1 = std::min(static_cast<int>(std::ceil(disc.y + disc.radius + 0.5f)), height - 1);
  };
  for (const Disc& disc : discs) {
    int x0, x1, y0, y1;
    box(disc, x0, x1, y0, y1);
    const float outer = (disc.radius + 0.5f) * (disc.radius + 0.5f);
    const float inner = disc.radius > 0.5f ? (disc.radius - 0.5f) * (disc.radius - 0.5f) : -1.0f;
    for (int y = y0; y <= y1; ++y) {
      float* row = coverage_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      const float dy = static_cast<float>(y) + 0.5f - disc.y;
      for (int x = x0; x <= x1; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - disc.x;
        const float d2 = dx * dx + dy * dy;
        if (d2 >= outer) continue;
        const float c = d2 <= inner ? 1.0f : std::min(disc.radius + 0.5f - std::sqrt(d2), 1.0f);
        row[x] = std::max(row[x], c);
      }
    }
  }
  uchar* bits = layer_.bits();
  const auto stride = static_cast<std::size_t>(layer_.bytesPerLine());
  // out = source × c + destination × (1 − alpha × c) on premultiplied bytes, in 16.16 fixed point.
  const float scale = 255.0f * 65536.0f;
  const float red = colour.redF() * alpha * scale;
  const float green = colour.greenF() * alpha * scale;
  const float blue = colour.blueF() * alpha * scale;
  const float opacity = alpha * scale;
  for (const Disc& disc : discs) {
    int x0, x1, y0, y1;
    box(disc, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y) {
      float* row = coverage_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      auto* pixels = reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride);
      for (int x = x0; x <= x1; ++x) {
        const float c = row[x];
        if (c <= 0) continue;
        row[x] = 0;
        const QRgb d = pixels[x];
        const auto keep = static_cast<std::uint32_t>(65536.0f * (1 - alpha * c));
        const auto channel = [&](float source, std::uint32_t destination) {
          const std::uint32_t value = (static_cast<std::uint32_t>(source * c) + destination * keep + 32768u) >> 16;
          return static_cast<int>(std::min(value, 255u));
        };
        pixels[x] = qRgba(channel(red, qRed(d)), channel(green, qGreen(d)), channel(blue, qBlue(d)),
                          channel(opacity, qAlpha(d)));
      }
    }
  }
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

  clearBatches();
  pixelRatio_ = painter.device() != nullptr ? std::max(painter.device()->devicePixelRatioF(), 1.0) : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(w * pixelRatio_)), static_cast<int>(std::ceil(h * pixelRatio_)));
  if (layer_.size() != pixels) {
    layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage_.assign(static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()), 0.0f);
  }
  layer_.fill(Qt::transparent);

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
      fills += fill(halos, j, withOpacity(colourAt(j), 0.132 * t * t));
    }
    for (int j = 1; j <= 32; ++j) fills += fill(cores, j, withOpacity(colourAt(j), j / 32.0));
  } else {
    const QColor dotColour = mix(frame.tint, frame.alarmTint, alarm);
    const QColor haloColour = mix(frame.glow, frame.alarmTint, alarm);
    for (int j = 5; j <= 32; ++j) {
      fills += fill(halos, j, withOpacity(haloColour, j / 32.0 * 0.1));
      fills += fill(secondHalos, j, withOpacity(haloColour, j / 32.0 * 0.16));
    }
    for (int k = 1; k <= 32; ++k) fills += fill(cores, k, withOpacity(dotColour, k / 32.0));
  }
  if (textBox) {
    const QColor letterColour = mix(Qt::white, accent, 0.3);
    for (int k = 1; k <= 32; ++k) {
      fills += fill(letterHalos, k, withOpacity(accent, 0.18 * k / 32.0));
      fills += fill(letterCores, k, withOpacity(letterColour, k / 32.0));
    }
  }
  if (!layer_.isNull()) painter.drawImage(QRectF(0, 0, static_cast<double>(layer_.width()) / pixelRatio_,
                                                 static_cast<double>(layer_.height()) / pixelRatio_),
                                          layer_);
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
