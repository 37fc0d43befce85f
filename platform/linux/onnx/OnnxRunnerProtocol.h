#pragma once

// The messages between the application and the ONNX runner (runtime/onnx-runner/runner.js):
// each is a little-endian u32 length and that many bytes, starting with an operation code.
// Strings are a u32 byte count and UTF-8; shapes a u8 rank and that many i64 dimensions.
// An answer starts with 0 (done, then the operation's fields) or 1 (failed, then a message).
// A free and a close have no answer.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace pellumar::platform::OnnxRunnerProtocol {

enum class Operation : std::uint8_t { open = 1, put = 2, zeros = 3, run = 4, read = 5, free = 6, close = 7 };

// The bytes of one element of a type code the runner sent; 0 for a code of no type we know.
inline std::size_t elementBytes(std::uint8_t type) {
  if (type == 1) return 4;  // float32
  if (type == 7) return 8;  // int64
  return 0;
}

// The bytes a tensor of `shape` holds, or none for a negative dimension or a size past `limit`:
// a shape may be the runner's claim, so it is multiplied out with checked arithmetic before
// anything is sized from it.
inline std::optional<std::size_t> tensorBytes(const std::vector<std::int64_t>& shape, std::size_t elementSize,
                                              std::size_t limit) {
  std::size_t total = elementSize;
  for (const auto d : shape) {
    if (d < 0) return std::nullopt;
    if (__builtin_mul_overflow(total, static_cast<std::size_t>(d), &total)) return std::nullopt;
  }
  if (total > limit) return std::nullopt;
  return total;
}

class MessageWriter {
 public:
  explicit MessageWriter(Operation operation) { u8(static_cast<std::uint8_t>(operation)); }
  MessageWriter& u8(std::uint8_t value) { return raw(&value, 1); }
  MessageWriter& u32(std::uint32_t value) { return raw(&value, 4); }
  MessageWriter& i64(std::int64_t value) { return raw(&value, 8); }
  MessageWriter& str(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    u32(static_cast<std::uint32_t>(utf8.size()));
    return raw(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  MessageWriter& shape(const std::vector<std::int64_t>& dims) {
    u8(static_cast<std::uint8_t>(dims.size()));
    for (auto d : dims) i64(d);
    return *this;
  }
  MessageWriter& raw(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return *this;
  }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;  // the host is little-endian, as the protocol is
};

// Reads an answer's fields; any read past the end marks the answer malformed.
class MessageReader {
 public:
  explicit MessageReader(const QByteArray& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::uint8_t u8() { std::uint8_t v = 0; take(&v, 1); return v; }
  std::uint32_t u32() { std::uint32_t v = 0; take(&v, 4); return v; }
  std::int64_t i64() { std::int64_t v = 0; take(&v, 8); return v; }
  QString str() {
    const auto size = u32();
    if (!has(size)) return {};
    const QString text = QString::fromUtf8(bytes_.constData() + at_, static_cast<qsizetype>(size));
    at_ += size;
    return text;
  }
  std::vector<std::int64_t> shape() {
    std::vector<std::int64_t> dims(u8());
    for (auto& d : dims) d = i64();
    return dims;
  }
  std::size_t remaining() const { return static_cast<std::size_t>(bytes_.size()) - at_; }
  const char* current() const { return bytes_.constData() + at_; }

 private:
  bool has(std::size_t size) {
    if (static_cast<std::size_t>(bytes_.size()) - at_ < size) ok_ = false;
    return ok_;
  }
  void take(void* out, std::size_t size) {
    if (!has(size)) return;
    std::memcpy(out, bytes_.constData() + at_, size);
    at_ += size;
  }
  const QByteArray& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace pellumar::platform::OnnxRunnerProtocol
