#include "VornDotMatrixPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "screens/overlay/drawing/DrawingMath.h"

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

// The lists keep their room for the next frame; the last disc of a level is read only while the
// level is marked used.
void VornDotMatrixPainter::clearBatches() {
  discs_.clear();
  previous_.clear();
  used_.fill(0);
}

void VornDotMatrixPainter::add(Batch batch, int level, double cx, double cy, double radius, int stamp) {
  if (level <= 0) return;
  level = std::min(level, 32);
  int& last = last_[batch][static_cast<std::size_t>(level)];
  previous_.push_back(holds(batch, level) ? last : -1);
  last = static_cast<int>(discs_.size());
  used_[batch] |= std::uint64_t{1} << level;
  discs_.push_back({static_cast<float>(cx * pixelRatio_), static_cast<float>(cy * pixelRatio_),
                    static_cast<float>(radius * pixelRatio_), stamp});
}

// The batch's discs in the order they came, gathered from the frame's list.
const std::vector<VornDotMatrixPainter::Disc>& VornDotMatrixPainter::discsOf(Batch batch, int level) {
  gathered_.clear();
  for (int disc = last_[batch][static_cast<std::size_t>(level)]; disc >= 0;
       disc = previous_[static_cast<std::size_t>(disc)]) {
    gathered_.push_back(discs_[static_cast<std::size_t>(disc)]);
  }
  std::reverse(gathered_.begin(), gathered_.end());
  return gathered_;
}

namespace {

// The most dots a grid may have for its discs to be stamped: the listening row's 5 × 5 and the
// status line's 41 × 3 are, the bar's thousand are not.
constexpr int stampedDotLimit = 256;

// Pixels of one row of coverage handled side by side.
typedef float PixelBlock __attribute__((vector_size(32)));
constexpr int blockPixels = 8;
// What a coverage row holds beyond the layer's width, for the last block of a row.
constexpr int coveragePadding = blockPixels;

// Where one antialiased disc (coverage 1 inside, falling over one pixel at its edge) reaches a row
// of its box: its chord, a pixel wider on each side than the rounding could ever need (first >
// last: nowhere), and the square of the row's distance from its centre.
struct Chord {
  int first;
  int last;
  float dy2;
};

inline __attribute__((always_inline)) Chord chordOf(float cx, float cy, float outer, int x0, int x1, int y) {
  const float dy = static_cast<float>(y) + 0.5f - cy;
  const float dy2 = dy * dy;
  // A row at or beyond the outer edge gets no coverage: every distance there is at least dy.
  const float room = outer - dy2;
  if (!(room > 0)) return {0, -1, dy2};
  const float half = std::sqrt(room);
  return {std::max(static_cast<int>(std::floor(cx - 0.5f - half)) - 1, x0),
          std::min(static_cast<int>(std::ceil(cx - 0.5f + half)) + 1, x1), dy2};
}

// The disc's coverage c of eight pixels of a row, `dx` their centres' distances from its centre
// across: 0 from the outer edge out, 1 from the inner edge in. Outside its chord it is 0. (The
// blocks go by reference: a vector returned by value would take another calling convention in the
// build for processors without 256-bit vectors.)
inline __attribute__((always_inline)) void discCoverage(const PixelBlock& dx, float dy2, float radius, float outer,
                                                        float inner, PixelBlock& c) {
  const PixelBlock zero{};
  const PixelBlock full = zero + 1.0f;
  const PixelBlock d2 = dx * dx + dy2;
  c = full;
  for (int lane = 0; lane < blockPixels; ++lane) c[lane] = std::sqrt(d2[lane]);
  c = (radius + 0.5f) - c;
  c = c < full ? c : full;
  c = d2 <= inner ? full : c;
  c = d2 >= outer ? zero : c;
}

inline __attribute__((always_inline)) void laneOffsets(PixelBlock& offsets) {
  for (int lane = 0; lane < blockPixels; ++lane) offsets[lane] = static_cast<float>(lane);
}

// Merges one disc into rows of coverage by keeping the larger value at every pixel of its box that
// its outer edge can reach, and marks the blocks of eight pixels it touched. Every pixel gets
// exactly the value a pixel-by-pixel loop over the box would.
inline __attribute__((always_inline)) void mergeDisc(float* coverage, std::size_t stride, std::uint64_t* marks,
                                                     std::size_t markWords, float cx, float cy, float radius, int x0,
                                                     int x1, int y0, int y1) {
  const float outer = (radius + 0.5f) * (radius + 0.5f);
  const float inner = radius > 0.5f ? (radius - 0.5f) * (radius - 0.5f) : -1.0f;
  PixelBlock offsets;
  laneOffsets(offsets);
  for (int y = y0; y <= y1; ++y) {
    const Chord chord = chordOf(cx, cy, outer, x0, x1, y);
    if (chord.first > chord.last) continue;
    float* row = coverage + static_cast<std::size_t>(y) * stride;
    for (int x = chord.first; x <= chord.last; x += blockPixels) {
      const PixelBlock dx = (offsets + static_cast<float>(x)) + 0.5f - cx;
      PixelBlock c;
      discCoverage(dx, chord.dy2, radius, outer, inner, c);
      PixelBlock held;
      std::memcpy(&held, row + x, sizeof held);
      held = held < c ? c : held;
      std::memcpy(row + x, &held, sizeof held);
    }
    std::uint64_t* rowMarks = marks + static_cast<std::size_t>(y) * markWords;
    for (int block = chord.first / blockPixels; block <= chord.last / blockPixels; ++block) {
      rowMarks[block / 64] |= std::uint64_t{1} << (block % 64);
    }
  }
}

// The pixels a disc's antialiased edge may reach, clipped to the layer: empty where it lies outside.
struct DiscPixels {
  int x0, x1, y0, y1;
};
inline DiscPixels pixelsOf(const VornDotMatrixPainter::Disc& disc, int width, int height) {
  return {std::max(static_cast<int>(std::floor(disc.x - disc.radius - 0.5f)), 0),
          std::min(static_cast<int>(std::ceil(disc.x + disc.radius + 0.5f)), width - 1),
          std::max(static_cast<int>(std::floor(disc.y - disc.radius - 0.5f)), 0),
          std::min(static_cast<int>(std::ceil(disc.y + disc.radius + 0.5f)), height - 1)};
}

// Merges every disc of a batch into the coverage, each clipped to the layer, and widens
// [firstRow, lastRow] to the rows they reach. One call a batch, built a second time for processors
// with 256-bit vectors: a small matrix has few pixels a disc, and a call a disc would cost more than
// its pixels.
__attribute__((target_clones("avx2", "default"))) void mergeDiscs(const VornDotMatrixPainter::Disc* discs,
                                                                  std::size_t count, float* coverage,
                                                                  std::size_t stride, std::uint64_t* marks,
                                                                  std::size_t markWords, int width, int height,
                                                                  int& firstRow, int& lastRow) {
  for (std::size_t i = 0; i < count; ++i) {
    const VornDotMatrixPainter::Disc& disc = discs[i];
    const auto [x0, x1, y0, y1] = pixelsOf(disc, width, height);
    if (x0 > x1 || y0 > y1) continue;
    mergeDisc(coverage, stride, marks, markWords, disc.x, disc.y, disc.radius, x0, x1, y0, y1);
    firstRow = std::min(firstRow, y0);
    lastRow = std::max(lastRow, y1);
  }
}

// One colour blended over premultiplied pixels through a coverage c: out = source × c +
// destination × (1 − alpha × c) for each byte, in 16.16 fixed point. `source` holds blue, green,
// red and opacity already scaled by alpha × 255 × 65536, in the order of a pixel's bytes.
struct Blend {
  float alpha;
  std::array<float, 4> source;
};

typedef std::uint32_t WordBlock __attribute__((vector_size(32)));
typedef std::int32_t SignedBlock __attribute__((vector_size(32)));

// Blends the colour over `lanes` pixels (eight, or the few a row's last block holds) through their
// coverage c, 0 in the lanes beyond: in 16.16 fixed point as `Blend` says, leaving a pixel without
// coverage as it was.
inline __attribute__((always_inline)) void blendBlock(const Blend& blend, const PixelBlock& c, QRgb* pixels, int lanes) {
  const bool whole = lanes == blockPixels;
  const std::size_t bytes = sizeof(QRgb) * static_cast<std::size_t>(lanes);
  WordBlock destination{};
  if (whole) {
    std::memcpy(&destination, pixels, sizeof destination);
  } else {
    std::memcpy(&destination, pixels, bytes);
  }
  // Every value below lies in 0…2^24, where a signed conversion truncates as an unsigned one.
  const WordBlock keep = (WordBlock)__builtin_convertvector(65536.0f * (1 - blend.alpha * c), SignedBlock);
  WordBlock out{};
#pragma GCC unroll 4
  for (unsigned channel = 0; channel < 4; ++channel) {
    const WordBlock d = (destination >> (8 * channel)) & 0xffu;
    const WordBlock sourceShare = (WordBlock)__builtin_convertvector(blend.source[channel] * c, SignedBlock);
    WordBlock value = (sourceShare + d * keep + 32768u) >> 16;
    value = value < 255u ? value : 255u;
    out |= value << (8 * channel);
  }
  out = c > 0 ? out : destination;
  if (whole) {
    std::memcpy(pixels, &out, sizeof out);
  } else {
    std::memcpy(pixels, &out, bytes);
  }
}

// Whether any lane of a block of coverage is above 0: coverage is never negative, so a block of
// zeros has no bit set.
inline __attribute__((always_inline)) bool covers(const PixelBlock& c) {
  WordBlock covered;
  std::memcpy(&covered, &c, sizeof covered);
  bool any = false;
  for (int lane = 0; lane < blockPixels; ++lane) any |= covered[lane] != 0;
  return any;
}

// Blends the colour over the marked blocks of eight pixels of a row where its coverage is above 0,
// and clears that coverage and the marks; a block cut by the row's end as well.
inline __attribute__((always_inline)) void blendRow(const Blend& blend, float* coverage, QRgb* pixels, int width,
                                                    std::uint64_t* marks, std::size_t words) {
  for (std::size_t word = 0; word < words; ++word) {
    for (std::uint64_t bitsLeft = marks[word]; bitsLeft != 0; bitsLeft &= bitsLeft - 1) {
      const int x = static_cast<int>(64 * word + static_cast<std::size_t>(__builtin_ctzll(bitsLeft))) * blockPixels;
      // A block cut by the row's end is blended in a copy of its pixels, its lanes past the end
      // given no coverage: what the padding of the coverage row holds is never drawn.
      const int lanes = std::min(blockPixels, width - x);
      PixelBlock c;
      std::memcpy(&c, coverage + x, sizeof c);
      for (int lane = lanes; lane < blockPixels; ++lane) c[lane] = 0;
      if (!covers(c)) continue;
      if (lanes == blockPixels) {
        std::memset(coverage + x, 0, sizeof c);
      } else {
        std::memset(coverage + x, 0, sizeof(float) * static_cast<std::size_t>(lanes));
      }
      blendBlock(blend, c, pixels + x, lanes);
    }
    marks[word] = 0;
  }
}

// Blends the colour over rows firstRow…lastRow of the layer, one call a batch, built a second time
// for processors with 256-bit vectors.
__attribute__((target_clones("avx2", "default"))) void blendRows(const Blend& blend, float* coverage,
                                                                 std::size_t coverageStride, uchar* bits,
                                                                 std::size_t stride, int width, std::uint64_t* marks,
                                                                 std::size_t markWords, int firstRow, int lastRow) {
  for (int y = firstRow; y <= lastRow; ++y) {
    blendRow(blend, coverage + static_cast<std::size_t>(y) * coverageStride,
             reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride), width,
             marks + static_cast<std::size_t>(y) * markWords, markWords);
  }
}

// The most discs a batch of a small grid may have, and the widest layer in blocks of eight pixels,
// for its discs to be blended straight into the picture: every disc is looked at on every row the
// batch reaches, which on the bar's tall rows of scattered dots cost more than the rows of coverage.
constexpr std::size_t blendedDiscLimit = 32;
constexpr int blendedBlockLimit = 64;

// Blends the colour over the layer through the union of the discs' coverage, each clipped to the
// layer, worked out a row at a time on the stack and blended once a block: no coverage or marks are
// stored, cleared or looked through. A small matrix's batch holds a few dots, and its frames come a
// display step apart: rows of coverage and marks in memory were fetched again at every frame, each
// for a few blocks. Every pixel gets the coverage `mergeDiscs` leaves it, so the pixels are the
// same. Built a second time for processors with 256-bit vectors.
__attribute__((target_clones("avx2", "default"))) void blendDiscs(const Blend& blend,
                                                                  const VornDotMatrixPainter::Disc* discs,
                                                                  std::size_t count, uchar* bits, std::size_t stride,
                                                                  int width, int height) {
  const uchar* end = bits + stride * static_cast<std::size_t>(height);
  struct Box {
    float cx;
    float cy;
    float radius;
    float outer;
    float inner;
    int x0;
    int x1;
    int y0;
    int y1;
  };
  std::array<Box, blendedDiscLimit> boxes;
  std::size_t kept = 0;
  int top = height;
  int bottom = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const VornDotMatrixPainter::Disc& disc = discs[i];
    const auto [x0, x1, y0, y1] = pixelsOf(disc, width, height);
    if (x0 > x1 || y0 > y1) continue;
    boxes[kept++] = {disc.x,
                     disc.y,
                     disc.radius,
                     (disc.radius + 0.5f) * (disc.radius + 0.5f),
                     disc.radius > 0.5f ? (disc.radius - 0.5f) * (disc.radius - 0.5f) : -1.0f,
                     x0,
                     x1,
                     y0,
                     y1};
    top = std::min(top, y0);
    bottom = std::max(bottom, y1);
  }
  PixelBlock offsets;
  laneOffsets(offsets);
  const PixelBlock zero{};
  std::array<PixelBlock, blendedBlockLimit> row;
  for (int y = top; y <= bottom; ++y) {
    // The row's coverage, block by block: a block gets its first disc's coverage over 0, as the
    // cleared coverage would, and then the larger value of each disc after.
    std::uint64_t touched = 0;
    for (std::size_t k = 0; k < kept; ++k) {
      const Box& box = boxes[k];
      if (y < box.y0 || y > box.y1) continue;
      const Chord chord = chordOf(box.cx, box.cy, box.outer, box.x0, box.x1, y);
      if (chord.first > chord.last) continue;
      for (int block = chord.first / blockPixels; block <= chord.last / blockPixels; ++block) {
        const PixelBlock dx = (offsets + static_cast<float>(block * blockPixels)) + 0.5f - box.cx;
        PixelBlock c;
        discCoverage(dx, chord.dy2, box.radius, box.outer, box.inner, c);
        PixelBlock& held = row[static_cast<std::size_t>(block)];
        if ((touched >> block & 1) == 0) {
          held = zero;
          touched |= std::uint64_t{1} << block;
        }
        held = held < c ? c : held;
      }
    }
    auto* pixels = reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(y) * stride);
    for (std::uint64_t bitsLeft = touched; bitsLeft != 0; bitsLeft &= bitsLeft - 1) {
      const int block = __builtin_ctzll(bitsLeft);
      const int x = block * blockPixels;
      const int lanes = std::min(blockPixels, width - x);
      PixelBlock c = row[static_cast<std::size_t>(block)];
      if (lanes < blockPixels) c = offsets < static_cast<float>(lanes) ? c : zero;
      // A block cut by the row's end is blended whole, unless it would pass the picture's end: the
      // pixels after the row's end, in its padding or the next row, get no coverage and are written
      // back as they were read.
      const bool inPicture = reinterpret_cast<const uchar*>(pixels + x + blockPixels) <= end;
      blendBlock(blend, c, pixels + x, inPicture ? blockPixels : lanes);
    }
  }
}

}  // namespace

// Fills one batch: the coverage of its discs (antialiased over one pixel at the edge) is merged by
// taking the largest at every pixel, then the colour is blended over the layer through it, once for
// every pixel of the blocks the discs touched.
int VornDotMatrixPainter::fill(Batch batch, int level, const QColor& colour) {
  if (!holds(batch, level)) return 0;
  const float alpha = colour.alphaF();
  if (alpha <= 0) return 0;
  const std::vector<Disc>& discs = discsOf(batch, level);
  if (discs.empty()) return 0;
  const int width = layer_.width();
  const int height = layer_.height();
  const float scale = 255.0f * 65536.0f;
  const Blend blend{alpha,
                    {colour.blueF() * alpha * scale, colour.greenF() * alpha * scale, colour.redF() * alpha * scale,
                     alpha * scale}};
  const bool stamped = std::all_of(discs.begin(), discs.end(), [](const Disc& disc) { return disc.stamp >= 0; });
  if (!stamped && smallGrid_ && discs.size() <= blendedDiscLimit && width <= blendedBlockLimit * blockPixels) {
    blendDiscs(blend, discs.data(), discs.size(), layer_.bits(), static_cast<std::size_t>(layer_.bytesPerLine()), width,
               height);
    return 1;
  }
  // Only the rows the batch's discs reach are blended: a small matrix or a batch of a few dots
  // leaves most rows of the layer untouched.
  int firstRow = height;
  int lastRow = -1;
  merge(discs, firstRow, lastRow);
  blendRows(blend, coverage_.data(), coverageStride_, layer_.bits(), static_cast<std::size_t>(layer_.bytesPerLine()),
            width, marks_.data(), markWords_, firstRow, lastRow);
  return 1;
}

// Taking the larger value at every pixel does not depend on the order of the discs, so a disc's
// stamp merged into the coverage leaves exactly what merging the disc itself would.
void VornDotMatrixPainter::merge(const std::vector<Disc>& discs, int& firstRow, int& lastRow) {
  const bool stamped = std::all_of(discs.begin(), discs.end(), [](const Disc& disc) { return disc.stamp >= 0; });
  if (!stamped) {
    mergeDiscs(discs.data(), discs.size(), coverage_.data(), coverageStride_, marks_.data(), markWords_,
               layer_.width(), layer_.height(), firstRow, lastRow);
    return;
  }
  for (const Disc& disc : discs) {
    const Stamp& stamp = stampOf(disc);
    if (stamp.firstRow > stamp.lastRow) continue;
    firstRow = std::min(firstRow, stamp.firstRow);
    lastRow = std::max(lastRow, stamp.lastRow);
    for (const Stamp::Span& span : stamp.spans) {
      float* row = coverage_.data() + static_cast<std::size_t>(span.row) * coverageStride_ + span.x;
      const float* values = stamp.values.data() + span.values;
      for (int x = 0; x < span.count; ++x) row[x] = std::max(row[x], values[x]);
    }
    const std::uint64_t* marks = stamp.marks.data();
    std::uint64_t* held = marks_.data() + static_cast<std::size_t>(stamp.firstRow) * markWords_;
    for (std::size_t i = 0; i < stamp.marks.size(); ++i) held[i] |= marks[i];
  }
}

// The disc's stamp, worked out again when the disc is not the one it was kept for: the disc is
// merged into an empty layer of the same size by the same code that merges every disc, and what
// it left there is kept.
const VornDotMatrixPainter::Stamp& VornDotMatrixPainter::stampOf(const Disc& disc) {
  Stamp& stamp = stamps_[static_cast<std::size_t>(disc.stamp)];
  if (stamp.x == disc.x && stamp.y == disc.y && stamp.radius == disc.radius) return stamp;
  stamp.x = disc.x;
  stamp.y = disc.y;
  stamp.radius = disc.radius;
  stamp.spans.clear();
  stamp.values.clear();
  stamp.marks.clear();
  if (stampCoverage_.size() != coverage_.size()) stampCoverage_.assign(coverage_.size(), 0.0f);
  if (stampMarks_.size() != marks_.size()) stampMarks_.assign(marks_.size(), 0);
  stamp.firstRow = layer_.height();
  stamp.lastRow = -1;
  mergeDiscs(&disc, 1, stampCoverage_.data(), coverageStride_, stampMarks_.data(), markWords_, layer_.width(),
             layer_.height(), stamp.firstRow, stamp.lastRow);
  for (int y = stamp.firstRow; y <= stamp.lastRow; ++y) {
    float* row = stampCoverage_.data() + static_cast<std::size_t>(y) * coverageStride_;
    const auto stride = static_cast<int>(coverageStride_);
    int first = 0;
    while (first < stride && !(row[first] > 0)) ++first;
    int last = stride - 1;
    while (last >= first && !(row[last] > 0)) --last;
    if (first <= last) {
      stamp.spans.push_back({y, first, last - first + 1, stamp.values.size()});
      stamp.values.insert(stamp.values.end(), row + first, row + last + 1);
    }
    std::fill(row, row + stride, 0.0f);
    std::uint64_t* marks = stampMarks_.data() + static_cast<std::size_t>(y) * markWords_;
    stamp.marks.insert(stamp.marks.end(), marks, marks + markWords_);
    std::fill(marks, marks + markWords_, 0);
  }
  return stamp;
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
  const double pixelRatio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const int fills = render(frame, plate, voice, pixelRatio);
  if (!layer_.isNull()) painter.drawImage(QRectF(0, 0, static_cast<double>(layer_.width()) / pixelRatio_,
                                                 static_cast<double>(layer_.height()) / pixelRatio_),
                                          layer_);
  return fills;
}

int VornDotMatrixPainter::render(const VornDotMatrixFrame& frame, VornDotPlate& plate, const VornDotMatrixVoice& voice,
                                 double pixelRatio) {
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
  pixelRatio_ = std::isfinite(pixelRatio) ? std::max(pixelRatio, 1.0) : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(w * pixelRatio_)), static_cast<int>(std::ceil(h * pixelRatio_)));
  // The last picture is usually still held by the texture made from it: drawing into it would
  // copy it first, so the frame is drawn into the one before, which nothing holds any more.
  if (!layer_.isDetached()) std::swap(layer_, spareLayer_);
  if (layer_.size() != pixels || !layer_.isDetached()) layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  if (coverageSize_ != pixels) {
    coverageSize_ = pixels;
    coverageStride_ = static_cast<std::size_t>(std::max(pixels.width(), 0) + coveragePadding);
    coverage_.assign(coverageStride_ * static_cast<std::size_t>(std::max(pixels.height(), 0)), 0.0f);
    markWords_ = (static_cast<std::size_t>(std::max(pixels.width(), 0)) + 64 * blockPixels - 1) / (64 * blockPixels);
    marks_.assign(markWords_ * static_cast<std::size_t>(std::max(pixels.height(), 0)), 0);
    // A stamp holds the clipping of its disc by the layer's edges.
    stamps_.clear();
  }
  layer_.setDevicePixelRatio(pixelRatio_);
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
  // Three discs a dot in the normal look (core, halo and second halo), each of a size fixed by the
  // layout; a large grid would keep more stamps than its frames gain from them.
  smallGrid_ = drawn.columns > 0 && drawn.rows > 0 && drawn.columns * drawn.rows <= stampedDotLimit;
  const bool stamped = stampsDiscs_ && !loopsLook && smallGrid_;
  if (stamped) stamps_.resize(static_cast<std::size_t>(3 * drawn.columns * drawn.rows));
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
        const int stamp = stamped ? 3 * (r * drawn.columns + c) : -1;
        add(cores, Geometry::intensityLevel(m * (g + (1 - g) * v)), x, y, dotSize / 2, stamp);
        const int haloLevel = Geometry::intensityLevel(m * v);
        if (haloLevel >= 5) {
          add(halos, haloLevel, x, y, 1.9 * dotSize, stamped ? stamp + 1 : -1);
          add(secondHalos, haloLevel, x, y, 1.178 * dotSize, stamped ? stamp + 2 : -1);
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
      if (!holds(halos, j)) continue;
      const double t = j / 32.0;
      fills += fill(halos, j, withOpacity(colourAt(j), 0.132 * t * t));
    }
    for (int j = 1; j <= 32; ++j) {
      if (holds(cores, j)) fills += fill(cores, j, withOpacity(colourAt(j), j / 32.0));
    }
  } else {
    const QColor dotColour = mix(frame.tint, frame.alarmTint, alarm);
    const QColor haloColour = mix(frame.glow, frame.alarmTint, alarm);
    for (int j = 5; j <= 32; ++j) {
      if (holds(halos, j)) fills += fill(halos, j, withOpacity(haloColour, j / 32.0 * 0.1));
      if (holds(secondHalos, j)) fills += fill(secondHalos, j, withOpacity(haloColour, j / 32.0 * 0.16));
    }
    for (int k = 1; k <= 32; ++k) {
      if (holds(cores, k)) fills += fill(cores, k, withOpacity(dotColour, k / 32.0));
    }
  }
  if (textBox) {
    const QColor letterColour = mix(Qt::white, accent, 0.3);
    for (int k = 1; k <= 32; ++k) {
      if (holds(letterHalos, k)) fills += fill(letterHalos, k, withOpacity(accent, 0.18 * k / 32.0));
      if (holds(letterCores, k)) fills += fill(letterCores, k, withOpacity(letterColour, k / 32.0));
    }
  }
  if (writeAsText && !layer_.isNull()) {
    QPainter painter(&layer_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    fills += drawText(painter, frame, shape.rect, plate.failedFor());
  }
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
