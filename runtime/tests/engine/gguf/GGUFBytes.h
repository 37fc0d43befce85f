#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace pellumar::testing {

// Writes GGUF headers byte by byte, so that a test can build the broken files no writer would make:
// other versions, unknown types, counts that cannot fit, values cut short.
class GGUFBytes {
 public:
  // Magic, version, tensor count and key/value count.
  static GGUFBytes header(std::uint32_t version, std::uint64_t pairCount, std::uint64_t tensorCount = 0) {
    GGUFBytes bytes;
    bytes.raw("GGUF").u32(version).u64(tensorCount).u64(pairCount);
    return bytes;
  }

  GGUFBytes& raw(const QByteArray& data) {
    bytes_.append(data);
    return *this;
  }
  GGUFBytes& u8(std::uint8_t value) { return little(value, 1); }
  GGUFBytes& u16(std::uint16_t value) { return little(value, 2); }
  GGUFBytes& u32(std::uint32_t value) { return little(value, 4); }
  GGUFBytes& u64(std::uint64_t value) { return little(value, 8); }
  GGUFBytes& string(const QByteArray& text) { return u64(static_cast<std::uint64_t>(text.size())).raw(text); }
  // The key and the value's type number; the value's bytes follow with the calls above.
  GGUFBytes& key(const QByteArray& name, std::uint32_t type) { return string(name).u32(type); }
  GGUFBytes& stringArray(const QByteArray& name, std::initializer_list<QByteArray> items) {
    key(name, 9).u32(8).u64(items.size());
    for (const auto& item : items) string(item);
    return *this;
  }

  const QByteArray& bytes() const { return bytes_; }
  // All but the last `count` bytes.
  QByteArray cut(qsizetype count) const { return bytes_.left(bytes_.size() - count); }

  bool writeTo(const QString& path) const { return write(path, bytes_); }
  static bool write(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
  }

 private:
  GGUFBytes& little(std::uint64_t value, int width) {
    for (int index = 0; index < width; ++index) bytes_.append(static_cast<char>((value >> (8 * index)) & 0xFF));
    return *this;
  }

  QByteArray bytes_;
};

}  // namespace pellumar::testing
