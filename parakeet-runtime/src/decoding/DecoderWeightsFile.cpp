/*
 * Loads decoder weights from a headerless file of 32-bit floats whose layout is known beforehand.
 * The file is mapped, checked against the layout's size and an optional digest, and only then
 * copied out tensor by tensor.
 */
#include "decoding/DecoderWeightsFile.h"

#include <openssl/evp.h>

#include <QFile>
#include <bit>
#include <cstring>

namespace pellumar::parakeetruntime {

// Shapes {2, 3} and {4} give 6 + 4 = 10; an empty shape counts as one float.
int64_t floatCount(const DecoderLayout& layout) {
  int64_t total = 0;
  for (const auto& [name, shape] : layout) {
    int64_t count = 1;
    for (const int64_t dimension : shape) count *= dimension;
    total += count;
  }
  return total;
}

namespace decoderweights {

namespace weightsfile {

// The hex is lower-case and read compares it exactly, so the expected digest must be lower-case
// too.
QString sha256Hex(const uchar* data, qint64 size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data, static_cast<size_t>(size), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

// Little-endian floats into native ones.
void copyFloats(const uchar* source, size_t count, float* destination) {
  std::memcpy(destination, source, count * sizeof(float));
  // 1.0 is stored as 00 00 80 3F; a big-endian machine reads that as 0x0000803F, and the swap
  // restores 0x3F800000.
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < count; ++i) {
      uint32_t bits;
      std::memcpy(&bits, destination + i, sizeof bits);
      bits = __builtin_bswap32(bits);
      std::memcpy(destination + i, &bits, sizeof bits);
    }
  }
}

FileSystemError readError(const QFile& file) {
  return FileSystemError{FileSystemError::Kind::readFailed, file.errorString()};
}

}  // namespace weightsfile

Expected<Tensors, ParakeetFailure> read(const QString& path, const DecoderLayout& layout, const QString& label,
                                        const std::optional<QString>& expectedSha256) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    const auto kind = file.exists() ? FileSystemError::Kind::readFailed : FileSystemError::Kind::notFound;
    return unexpected(ParakeetFailure(FileSystemError{kind, file.errorString()}));
  }
  const qint64 size = file.size();
  const int64_t expected = 4 * floatCount(layout);
  // Exact equality keeps every offset below inside the mapping: 10 floats need 40 bytes, no more
  // and no fewer.
  if (size != expected) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(
        label + " has " + QString::number(size) + " bytes; expected " + QString::number(expected))));
  }
  const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
  if (size > 0 && bytes == nullptr) return unexpected(ParakeetFailure(weightsfile::readError(file)));
  if (expectedSha256 && weightsfile::sha256Hex(bytes, size) != *expectedSha256) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(label + " SHA-256 mismatch")));
  }
  Tensors tensors;
  size_t offset = 0;
  for (const auto& [name, shape] : layout) {
    size_t count = 1;
    for (const int64_t dimension : shape) count *= static_cast<size_t>(dimension);
    std::vector<float> values(count);
    // Tensors lie back to back in the layout's order, without padding, so reordering the layout
    // would assign the wrong bytes. Copying also lets the result outlive the mapping, which ends
    // with file.
    weightsfile::copyFloats(bytes + offset, count, values.data());
    offset += count * sizeof(float);
    tensors.emplace(name, std::move(values));
  }
  return tensors;
}

}  // namespace decoderweights
}  // namespace pellumar::parakeetruntime
