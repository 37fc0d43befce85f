/*
 * Builds a whole WAVE file in memory, header first and then the samples, and writes it in one
 * call.
 */
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace pellumar::parakeetruntime::testsupport {

// A RIFF WAVE file of 32-bit float (format 3) or 16-bit integer (format 1) samples, interleaved.
inline bool writeWav(const QString& path, const std::vector<float>& samples, uint32_t rate, uint16_t channels, bool asFloat) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const uint16_t bits = asFloat ? 32 : 16;
  const auto dataBytes = static_cast<uint32_t>(samples.size() * (bits / 8));
  QByteArray out;
  // Appends the bytes as they lie in memory, which gives RIFF's little-endian order on a
  // little-endian host.
  const auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&out](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out.append("RIFF");
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the
  // data header, then the samples.
  u32(36 + dataBytes);
  out.append("WAVEfmt ");
  u32(16);
  u16(asFloat ? 3 : 1);
  u16(channels);
  u32(rate);
  u32(rate * channels * (bits / 8));
  u16(static_cast<uint16_t>(channels * (bits / 8)));
  u16(bits);
  out.append("data");
  u32(dataBytes);
  for (const float sample : samples) {
    if (asFloat) {
      out.append(reinterpret_cast<const char*>(&sample), 4);
    } else {
      // Expects samples from -1 to 1; the fraction is dropped, so 0.5 becomes 16383.
      const auto value = static_cast<int16_t>(sample * 32767.0f);
      out.append(reinterpret_cast<const char*>(&value), 2);
    }
  }
  return file.write(out) == out.size();
}

}  // namespace pellumar::parakeetruntime::testsupport
