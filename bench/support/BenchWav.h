#pragma once

#include <QDataStream>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pellumar::bench {

// 16 kHz mono 16-bit PCM, which every reader on both sides of a benchmark takes as it is, so
// that both decode the same samples.
inline bool writePcm16Wav(const QString& path, const std::vector<float>& samples) {
  constexpr quint32 rate = 16000;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  const auto bytes = static_cast<quint32>(samples.size() * 2);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + bytes);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << bytes;
  for (float sample : samples) out << static_cast<qint16>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
  return out.status() == QDataStream::Ok;
}

}  // namespace pellumar::bench
