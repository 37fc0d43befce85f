#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screens/overlay/drawing/VornDotGeometry.h"
#include "screens/overlay/drawing/VornDotLettering.h"
#include "screens/overlay/drawing/VornDotMatrix.h"
#include "screens/overlay/drawing/VornDotPlate.h"
#include "screens/overlay/drawing/VornDotStyle.h"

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
// fills (cores, halos, second halos, letter cores, letter halos), whatever the grid size. Each
// batch is the union of its antialiased discs, filled once in its colour, so overlapping halos of
// one batch do not add up. The discs are rasterised here into a layer that is drawn in one blit:
// Qt's path filler takes tens of milliseconds for a thousand small circles, this a fraction of one.
// The dots of a small grid stay where they are from frame to frame, and so does the coverage each
// of their discs leaves: it is worked out once and then stamped, frame after frame, until the disc
// moves or changes its size (the loops look's discs, which grow with the voice, are drawn afresh).
// Keeps its buffers between frames, so a frame allocates nothing once the grid is set.
class VornDotMatrixPainter {
 public:
  // Returns the number of fills (paths and text) the frame drew.
  int paint(QPainter& painter, const VornDotMatrixFrame& frame, VornDotPlate& plate, const VornDotMatrixVoice& voice);
  // The same frame drawn only into the painter's own picture, `pixelRatio` device pixels a point.
  int render(const VornDotMatrixFrame& frame, VornDotPlate& plate, const VornDotMatrixVoice& voice, double pixelRatio);
  // What the last frame drew: premultiplied, in device pixels, transparent where no dot is.
  const QImage& picture() const { return layer_; }

  static QColor mix(const QColor& from, const QColor& toward, double amount);

  // Whether the discs of a small grid are stamped from the coverage kept for them (the default) or
  // worked out afresh at every frame: the pictures are the same either way. Stamping is the
  // cheaper while the kept coverage stays in the processor's caches, frame after frame; a view in a
  // window, whose frames come apart, works the discs out afresh.
  void setStampsDiscs(bool stamps) { stampsDiscs_ = stamps; }

  // One dot of a batch, in device pixels, and the stamp kept for it (below 0: none).
  struct Disc {
    float x;
    float y;
    float radius;
    int stamp = -1;
  };

 private:
  enum Batch { cores, halos, secondHalos, letterCores, letterHalos, batchCount };

  // The coverage one disc leaves in an empty layer: the rows of its box, and for each row that it
  // reaches the values it leaves above 0 and the blocks it marks.
  struct Stamp {
    float x = 0;
    float y = 0;
    float radius = -1;
    int firstRow = 0;
    int lastRow = -1;
    struct Span {
      int row;
      int x;
      int count;
      std::size_t values;
    };
    std::vector<Span> spans;
    std::vector<float> values;
    // markWords_ words for each row from firstRow to lastRow.
    std::vector<std::uint64_t> marks;
  };

  void clearBatches();
  void add(Batch batch, int level, double cx, double cy, double radius, int stamp = -1);
  const std::vector<Disc>& discsOf(Batch batch, int level);
  // Merges the batch's discs into the coverage, from their stamps where every one has a stamp.
  void merge(const std::vector<Disc>& discs, int& firstRow, int& lastRow);
  const Stamp& stampOf(const Disc& disc);
  // Whether any dot of the frame is in that batch and level: most of the 5 × 33 are empty,
  // and a small matrix would spend more on looking at them than on its few dots.
  bool holds(Batch batch, int level) const { return (used_[batch] >> level & 1) != 0; }
  int fill(Batch batch, int level, const QColor& colour);
  int drawText(QPainter& painter, const VornDotMatrixFrame& frame, const VornDotGeometry::Rect& shape,
               double failedFor);
  const std::vector<VornDotLettering::Arrangement>& arrangementsOf(const QString& message);

  // The frame's discs in the order they came, each with the one before it in its batch and level
  // (below 0: none), the last of each batch and level, and the discs of the batch being filled
  // gathered: the few dozen discs of a small grid lie side by side in a few blocks of memory, where
  // a list for each of the 5 × 33 batches and levels spread them over as many, each fetched again
  // at every frame of a window.
  std::vector<Disc> discs_;
  std::vector<int> previous_;
  std::array<std::array<int, VornDotGeometry::levelCount>, batchCount> last_{};
  std::vector<Disc> gathered_;
  // A bit for each level of a batch that holds a dot this frame.
  std::array<std::uint64_t, batchCount> used_{};
  // The frame's dots in device pixels, and the coverage of the batch being filled: rows of
  // `coverageStride_` values (a few beyond the layer's width, so that whole blocks of pixels can be
  // written), with a bit for each block of eight pixels of a row that the batch touched.
  QImage layer_;
  QImage spareLayer_;
  QSize coverageSize_;
  std::vector<float> coverage_;
  std::size_t coverageStride_ = 0;
  std::vector<std::uint64_t> marks_;
  std::size_t markWords_ = 0;
  double pixelRatio_ = 1;
  // One stamp for each disc kind of each dot of a small grid, kept while the layer keeps its size.
  std::vector<Stamp> stamps_;
  std::vector<float> stampCoverage_;
  std::vector<std::uint64_t> stampMarks_;
  bool stampsDiscs_ = true;
  // Whether this frame's grid is small enough for its discs to be stamped.
  bool smallGrid_ = false;
  std::vector<double> reach_;
  std::vector<double> fullReach_;
  QString arrangedMessage_;
  std::vector<VornDotLettering::Arrangement> arrangements_;
};

}  // namespace pellumar::app
