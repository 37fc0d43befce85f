#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "pellumar/core/base/Expected.h"

class QIODevice;

namespace pellumar::platform {

// The samples of a WAV file as stored, with what a sound server needs to know to play them. This
// is the one reader of the format: cues, recordings and test fixtures all go through it.
struct WavFile {
  enum class Encoding { unsigned8, signed16, signed24, signed32, float32 };

  // What the header says, with the device left at the first sample byte.
  struct Layout {
    Encoding encoding = Encoding::signed16;
    std::uint32_t sampleRate = 0;
    std::uint8_t channels = 0;
    int bytesPerFrame = 0;
    qint64 sampleBytes = 0;  // whole frames only, as far as the file really goes
    // The data chunk's length as written: 0 or 0xFFFFFFFF by a writer that never closed the file,
    // more than the file holds when it was cut short.
    std::uint32_t declaredSampleBytes = 0;
    // The fields of a WAVE_FORMAT_EXTENSIBLE header, which other readers go by.
    struct Extensible {
      std::uint16_t extraBytes = 0;  // what the header says follows the plain fields (22 for all of them)
      std::uint16_t validBits = 0;
      std::uint32_t channelMask = 0;
      bool standardSubFormat = false;  // the sub-format is the plain tag in the usual GUID
    };
    std::optional<Extensible> extensible;
  };

  // Why a header could not be read; `unsupportedFormat` for a well-formed file of another encoding.
  struct HeaderError {
    QString detail;
    bool unsupportedFormat = false;
  };

  Encoding encoding = Encoding::signed16;
  std::uint32_t sampleRate = 0;
  std::uint8_t channels = 0;
  QByteArray samples;  // interleaved, little-endian, whole frames only

  // Reads a RIFF/WAVE file of integer (8, 16, 24, 32 bit) or 32-bit float PCM, plain or in the
  // extensible layout. Fails with a text naming the file for anything else or anything truncated.
  static Expected<WavFile, QString> read(const QString& path);
  static Expected<WavFile, QString> parse(const QByteArray& bytes);

  // Reads only the header from an open device, so that a long recording's length is known
  // without loading its samples.
  static Expected<Layout, HeaderError> readLayout(QIODevice& device);
};

}  // namespace pellumar::platform
