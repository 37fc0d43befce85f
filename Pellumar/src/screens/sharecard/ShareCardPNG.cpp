#include <png.h>

#include <QImage>

#include "screens/sharecard/ShareHighlightCard.h"

// The card's PNG, written with libpng itself: Qt's writer tries every row filter and spends three
// quarters of an export on it, while the card (large flat areas) packs as well unfiltered at a
// low zlib level in a fifth of the time.
namespace pellumar::app {

namespace {
constexpr int zlibLevel = 3;

void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void flush(png_structp) {}

// libpng reports a failure by a long jump back here: nothing in this function has a destructor
// to skip. The rows are read as 0xffRRGGBB words: blue first in memory on this machine, the
// filler byte dropped.
bool encode(const QImage& image, QByteArray& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, append, flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  const auto dotsPerMeter = static_cast<png_uint_32>(image.dotsPerMeterX());
  png_set_pHYs(png, info, dotsPerMeter, static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, zlibLevel);
  png_write_info(png, info);
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < image.height(); ++y) png_write_row(png, image.constScanLine(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

std::optional<QByteArray> shareHighlightCardPNG(const QImage& card) {
  if (card.isNull()) return std::nullopt;
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the rows are handed to libpng as little-endian 32-bit words");
  const QImage rows = card.format() == QImage::Format_RGB32 ? card : card.convertToFormat(QImage::Format_RGB32);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(rows.width()) * rows.height() / 8);
  if (!encode(rows, out)) return std::nullopt;
  return out;
}

}  // namespace pellumar::app
