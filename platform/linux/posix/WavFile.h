#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// The samples of a WAV file as stored, with what a sound server needs to know to play them.
struct WavFile {
  enum class Encoding { unsigned8, signed16, signed24, signed32, float32 };

  Encoding encoding = Encoding::signed16;
  std::uint32_t sampleRate = 0;
  std::uint8_t channels = 0;
  QByteArray samples;  // interleaved, little-endian, whole frames only

  // Reads a RIFF/WAVE file of integer (8, 16, 24, 32 bit) or 32-bit float PCM, plain or in the
  // extensible layout. Fails with a text naming the file for anything else or anything truncated.
  static Expected<WavFile, QString> read(const QString& path);
  static Expected<WavFile, QString> parse(const QByteArray& bytes);
};

}  // namespace pellumar::platform
