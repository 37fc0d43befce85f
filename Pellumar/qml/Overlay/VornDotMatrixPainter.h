#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "overlay/drawing/VornDotGeometry.h"
#include "overlay/drawing/VornDotLettering.h"
#include "overlay/drawing/VornDotMatrix.h"
#include "overlay/drawing/VornDotPlate.h"
#include "overlay/drawing/VornDotStyle.h"

class QPainter;

namespace pellumar::app {

// What one frame of the dot matrix shows, apart from the voice itself.
struct VornDotMatrixFrame {
  QSizeF size;
  VornDotMatrixLayout configured{0, 0, 3.2, 2.2};
  double designHeight = 0;  // 0: none
  VornDotStyle style = VornDotStyle::strands;
  VornDotMatrixMode mode = VornDotMatrixMode::voice;
  QString message;  // empty: none
  QColor tint;
  QColor glow;
  QColor alarmTint;
  QColor textColor;
  bool squareTop = false;
  std::optional<double> reveal;
  std::optional<double> cornerRadius;
};

// The voice as it is at a frame: the microphone's values and how the frame is drawn.
struct VornDotMatrixVoice {
  double time = 0;  // seconds since 1 January 2001 UTC
  std::span<const double> bands;
  double level = 0;
  bool still = false;
  bool idle = false;
};

// Advances a plate by one frame and paints it: dots batched by brightness into at most 5 × 33
// filled paths (cores, halos, second halos, letter cores, letter halos), whatever the grid size.
// Keeps its buffers and paths between frames, so a frame allocates little once the grid is set.
class VornDotMatrixPainter {
 public:
  // Returns the number of fills (paths and text) the frame drew.
  int paint(QPainter& painter, const VornDotMatrixFrame& frame, VornDotPlate& plate, const VornDotMatrixVoice& voice);

  static QColor mix(const QColor& from, const QColor& toward, double amount);

 private:
  enum Batch { cores, halos, secondHalos, letterCores, letterHalos, batchCount };

  void clearPaths();
  void add(Batch batch, int level, double cx, double cy, double radius);
  int fill(QPainter& painter, Batch batch, int level, const QColor& colour);
  int drawText(QPainter& painter, const VornDotMatrixFrame& frame, const VornDotGeometry::Rect& shape,
               double failedFor);
  const std::vector<VornDotLettering::Arrangement>& arrangementsOf(const QString& message);

  std::array<std::array<QPainterPath, VornDotGeometry::levelCount>, batchCount> paths_;
  std::vector<double> reach_;
  std::vector<double> fullReach_;
  QString arrangedMessage_;
  std::vector<VornDotLettering::Arrangement> arrangements_;
};

}  // namespace pellumar::app
