#include "pellumar/runtime/engine/gguf/GGUFHeader.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar {

namespace ggufreading {

// The GGUF type numbers of the values a header holds.
namespace gguftype {
constexpr std::uint32_t uint8 = 0;
constexpr std::uint32_t int8 = 1;
constexpr std::uint32_t uint16 = 2;
constexpr std::uint32_t int16 = 3;
constexpr std::uint32_t uint32 = 4;
constexpr std::uint32_t int32 = 5;
constexpr std::uint32_t float32 = 6;
constexpr std::uint32_t boolean = 7;
constexpr std::uint32_t string = 8;
constexpr std::uint32_t array = 9;
constexpr std::uint32_t uint64 = 10;
constexpr std::uint32_t int64 = 11;
constexpr std::uint32_t float64 = 12;
constexpr std::uint32_t firstUnknown = 13;
}  // namespace gguftype

// What reading a value gives: a value to keep, or nothing when the type is one the header steps over.
using Read = std::optional<std::optional<GGUFHeader::Value>>;

// A forward-only cursor over the mapped bytes; every step checks what is left before it touches a byte,
// so a count or length from the file can never send it past the end.
class Reader {
 public:
  Reader(const uchar* data, std::uint64_t size) : data_(data), size_(size) {}

  std::uint64_t remaining() const { return size_ - offset_; }

  const uchar* take(std::uint64_t count) {
    if (count > remaining()) return nullptr;
    const uchar* start = data_ + offset_;
    offset_ += count;
    return start;
  }

  // An unsigned little-endian integer of `width` bytes (1, 2, 4 or 8).
  std::optional<std::uint64_t> unsignedInteger(int width) {
    const uchar* bytes = take(static_cast<std::uint64_t>(width));
    if (!bytes) return std::nullopt;
    std::uint64_t value = 0;
    for (int index = width - 1; index >= 0; --index) value = (value << 8) | bytes[index];
    return value;
  }

  // A length-prefixed UTF-8 string; bytes that are not UTF-8 become U+FFFD.
  std::optional<QString> string() {
    const auto length = unsignedInteger(8);
    if (!length) return std::nullopt;
    const uchar* bytes = take(*length);
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(*length));
  }

  Read value(std::uint32_t type) {
    switch (type) {
      case gguftype::uint8:
      case gguftype::boolean:
        return integer(1, false);
      case gguftype::int8:
        return integer(1, true);
      case gguftype::uint16:
        return integer(2, false);
      case gguftype::int16:
        return integer(2, true);
      case gguftype::uint32:
        return integer(4, false);
      case gguftype::int32:
        return integer(4, true);
      case gguftype::uint64:
      case gguftype::int64:
        return integer(8, false);
      case gguftype::float32:
        return skipped(4);
      case gguftype::float64:
        return skipped(8);
      case gguftype::string: {
        auto text = this->string();
        if (!text) return std::nullopt;
        return std::optional<GGUFHeader::Value>(std::move(*text));
      }
      case gguftype::array:
        return arrayValue();
      default:
        return std::nullopt;
    }
  }

 private:
  // Sign-extends from the top bit of `width` bytes when `signedValue`; 8 bytes keep their bits as they are.
  Read integer(int width, bool signedValue) {
    const auto bits = unsignedInteger(width);
    if (!bits) return std::nullopt;
    std::uint64_t value = *bits;
    const int unusedBits = 64 - 8 * width;
    if (signedValue && unusedBits > 0) {
      const std::uint64_t signBit = std::uint64_t{1} << (8 * width - 1);
      value = (value ^ signBit) - signBit;
    }
    return std::optional<GGUFHeader::Value>(static_cast<qint64>(value));
  }

  Read skipped(std::uint64_t width) {
    if (!take(width)) return std::nullopt;
    return std::optional<GGUFHeader::Value>();
  }

  static std::uint64_t fixedWidth(std::uint32_t type) {
    switch (type) {
      case gguftype::uint8:
      case gguftype::int8:
      case gguftype::boolean:
        return 1;
      case gguftype::uint16:
      case gguftype::int16:
        return 2;
      case gguftype::uint32:
      case gguftype::int32:
      case gguftype::float32:
        return 4;
      case gguftype::uint64:
      case gguftype::int64:
      case gguftype::float64:
        return 8;
      default:
        return 0;
    }
  }

  Read arrayValue() {
    const auto elementType = unsignedInteger(4);
    const auto count = unsignedInteger(8);
    if (!elementType || !count || *elementType == gguftype::array || *elementType >= gguftype::firstUnknown) return std::nullopt;
    const std::uint64_t left = remaining();
    if (left == 0) {
      if (*count != 0) return std::nullopt;
      if (*elementType == gguftype::string) return std::optional<GGUFHeader::Value>(QStringList());
      return std::optional<GGUFHeader::Value>();
    }
    // Every element takes at least one byte, and a string at least its 8-byte length: a count that
    // could not fit is refused before anything is set aside for it.
    if (*count > left) return std::nullopt;
    if (*elementType == gguftype::string) {
      if (left < 8 ? *count != 0 : *count > left / 8) return std::nullopt;
      QStringList strings;
      // Room for the count the file claims only up to a bound: its strings may still be cut short.
      strings.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(*count, reserveBound)));
      for (std::uint64_t index = 0; index < *count; ++index) {
        auto text = this->string();
        if (!text) return std::nullopt;
        strings.append(std::move(*text));
      }
      return std::optional<GGUFHeader::Value>(std::move(strings));
    }
    // Elements of a fixed width are stepped over in one go; `count` is at most the bytes left, so the
    // product stays far below 2^64.
    return skipped(*count * fixedWidth(*elementType));
  }

  static constexpr std::uint64_t reserveBound = 1 << 16;

  const uchar* data_;
  std::uint64_t size_;
  std::uint64_t offset_ = 0;
};

}  // namespace ggufreading

namespace ggufreading {

// The file, open and mapped read-only for as long as the header is read.
class MappedFile {
 public:
  ~MappedFile() {
    if (data_) ::munmap(data_, size_);
    if (fd_ >= 0) ::close(fd_);
  }

  // Empty when it worked, else the system's own message. A FIFO or a device is not waited on: it is
  // opened without blocking and refused as something that cannot be mapped.
  std::optional<QString> open(const QString& path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return systemMessage(errno);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return systemMessage(errno);
    if (S_ISDIR(status.st_mode)) return systemMessage(EISDIR);
    if (!S_ISREG(status.st_mode)) return systemMessage(ENODEV);
    size_ = static_cast<std::size_t>(status.st_size);
    // An empty file has nothing to map; the reader finds it too short.
    if (size_ == 0) return std::nullopt;
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) return systemMessage(errno);
    data_ = mapped;
    // A fault on a mapped file otherwise reads the device's whole read-ahead window around the page
    // (8 MiB here), tensor data included; the header's pages are all the reader touches.
    ::madvise(data_, size_, MADV_RANDOM);
    return std::nullopt;
  }

  const uchar* data() const { return static_cast<const uchar*>(data_); }
  std::size_t size() const { return size_; }

 private:
  static QString systemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

  int fd_ = -1;
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace ggufreading

Expected<GGUFHeader, GGUFHeaderError> GGUFHeader::read(const QString& path) {
  const auto malformed = [&] { return unexpected(GGUFHeaderError{GGUFHeaderError::Kind::malformed, path, {}}); };
  // Mapped, never read: only the pages the cursor reaches come from the disk.
  ggufreading::MappedFile file;
  if (auto failure = file.open(path)) {
    return unexpected(GGUFHeaderError{GGUFHeaderError::Kind::cannotOpen, path, std::move(*failure)});
  }

  ggufreading::Reader reader(file.data(), file.size());
  const uchar* magic = reader.take(4);
  if (!magic) return malformed();
  if (std::memcmp(magic, "GGUF", 4) != 0) return unexpected(GGUFHeaderError{GGUFHeaderError::Kind::notGGUF, path, {}});
  const auto version = reader.unsignedInteger(4);
  if (!version) return malformed();
  if (*version != 2 && *version != 3) {
    return unexpected(GGUFHeaderError{GGUFHeaderError::Kind::unsupportedVersion, path, {}});
  }
  const auto tensorCount = reader.unsignedInteger(8);
  const auto pairCount = reader.unsignedInteger(8);
  if (!tensorCount || !pairCount) return malformed();

  QHash<QString, Value> values;
  for (std::uint64_t pair = 0; pair < *pairCount; ++pair) {
    auto key = reader.string();
    const auto type = reader.unsignedInteger(4);
    if (!key || !type) return malformed();
    auto value = reader.value(static_cast<std::uint32_t>(*type));
    if (!value) return malformed();
    if (*value) values.insert(std::move(*key), std::move(**value));
  }
  return GGUFHeader(std::move(values));
}

}  // namespace pellumar
