#pragma once

#include <QByteArray>
#include <QUuid>
#include <array>
#include <cstring>
#include <openssl/rand.h>

namespace pellumar::storage {

// Random bytes for a write of many rows, drawn from OpenSSL's generator a page at a time: one
// draw per nonce or id locks the generator and checks for a fork each time, which was a quarter of
// a long import's cost. The bytes are as random as single draws; none of them is secret (nonces
// and ids are stored in the clear). One thread uses a pool at a time, and a pool is never carried
// across a fork.
class RandomBytePool {
 public:
  // Fills `out` with `count` bytes (at most a page); false when the generator fails.
  bool take(unsigned char* out, std::size_t count) {
    if (count > page_.size()) return RAND_bytes(out, static_cast<int>(count)) == 1;
    if (page_.size() - used_ < count) {
      if (RAND_bytes(page_.data(), static_cast<int>(page_.size())) != 1) return false;
      used_ = 0;
    }
    std::memcpy(out, page_.data() + used_, count);
    // Taken bytes are not handed out twice.
    std::memset(page_.data() + used_, 0, count);
    used_ += count;
    return true;
  }

  // The 16 bytes of a random (version 4) id in their written order, which is also the order of
  // the id's text; all zero (the null id) when the generator fails.
  using UuidBytes = std::array<unsigned char, 16>;
  UuidBytes uuidBytes() {
    UuidBytes bytes{};
    if (!take(bytes.data(), bytes.size())) return UuidBytes{};
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return bytes;
  }
  static QUuid uuidOf(const UuidBytes& bytes) {
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }

  // A random (version 4) id; null when the generator fails.
  QUuid uuid() { return uuidOf(uuidBytes()); }

 private:
  std::array<unsigned char, 4096> page_{};
  // Starts spent, so that the first take draws a page.
  std::size_t used_ = page_.size();
};

}  // namespace pellumar::storage
