#pragma once

// The messages between the application and the ONNX runner (runtime/onnx-runner/runner.js):
// each is a little-endian u32 length and that many bytes, starting with an operation code.
// Strings are a u32 byte count and UTF-8; shapes a u8 rank and that many i64 dimensions.
// An answer starts with 0 (done, then the operation's fields) or 1 (failed, then a message).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace pellumar::platform::OnnxRunnerProtocol {

enum class Operation : std::uint8_t { open = 1, put = 2, zeros = 3, run = 4, read = 5, free = 6, close = 7 };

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
