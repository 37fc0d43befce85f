#pragma once

#include <QByteArray>
#include <QString>
#include <limits>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/crypto/CipherError.h"
#include "pellumar/storage/crypto/VaultKeyError.h"

struct evp_cipher_ctx_st;

namespace pellumar::storage {

class RandomBytePool;
class VaultKeyProviding;

// Seals and opens history values with AES-256-GCM. A sealed value is the header "QK2", a random
// 12-byte nonce, the ciphertext (as long as the plaintext) and the 16-byte tag; the UTF-8 bytes
// of a context string naming the value's row and column are the authenticated data, so a value
// moved elsewhere no longer opens. An immutable value: copy it freely.
class TranscriptCipher {
 public:
  static constexpr qsizetype keySize = 32;
  static constexpr qsizetype nonceSize = 12;
  static constexpr qsizetype tagSize = 16;
  static inline const QByteArray header = QByteArrayLiteral("QK2");
  // A sealed value is this much longer than its plaintext.
  static constexpr qsizetype overhead = 3 + nonceSize + tagSize;
  // OpenSSL takes each length as an int, so a plaintext, a ciphertext or a context's UTF-8 bytes
  // longer than this are refused with `tooLarge` before the library sees them; cast, they would
  // turn negative (a crash inside OpenSSL) or wrap to a shorter length (a value sealed short).
  static constexpr qsizetype largestPart = std::numeric_limits<int>::max();

  // Fails with `invalidKey` unless the key is exactly 32 bytes.
  static Expected<TranscriptCipher, VaultKeyError> fromKey(const QByteArray& key);
  // Loads (or creates) the key through the provider; its errors pass through unchanged.
  static Expected<TranscriptCipher, VaultKeyError> fromProvider(VaultKeyProviding& provider);

  Expected<QByteArray, CipherError> seal(const QString& text, const QString& context) const;
  Expected<QByteArray, CipherError> sealData(const QByteArray& plaintext, const QString& context) const;

  // A value with the header opens under its context; a text value without it is read as an
  // older box (nonce, ciphertext, tag) sealed without a context.
  Expected<QString, CipherError> open(const QByteArray& stored, const QString& context) const;
  // Bytes with the header open under their context; without it they are returned unchanged
  // when `allowsPlaintext`, refused otherwise.
  Expected<QByteArray, CipherError> openData(const QByteArray& stored, const QString& context,
                                             bool allowsPlaintext) const;

  static bool isSealed(const QByteArray& stored) { return stored.startsWith(header); }

  // Opens one value after another with the key made ready once, as `open` and `openData` do, so
  // that a listing of thousands of rows does not prepare the cipher twice per row. It holds the
  // key's schedule in memory only as long as it lives (it is wiped when it goes) and must not
  // outlive its cipher; one thread uses it at a time.
  class Opener {
   public:
    Opener(Opener&&) noexcept;
    Opener& operator=(Opener&&) noexcept;
    ~Opener();

    Expected<QString, CipherError> open(const QByteArray& stored, const QString& context);
    Expected<QByteArray, CipherError> openData(const QByteArray& stored, const QString& context, bool allowsPlaintext);

   private:
    friend class TranscriptCipher;
    friend class Sealer;
    struct ContextFree {
      void operator()(evp_cipher_ctx_st* context) const;
    };
    explicit Opener(const QByteArray& key);
    Expected<QByteArray, CipherError> openCombined(QByteArrayView combined, QByteArrayView aad);

    std::unique_ptr<evp_cipher_ctx_st, ContextFree> context_;
  };
  Opener opener() const { return Opener(key_); }

  // Seals one value after another with the key made ready once, as `seal` does, for a write of
  // thousands of rows; held, wiped and used on the same terms as an Opener.
  class Sealer {
   public:
    Sealer(Sealer&&) noexcept;
    Sealer& operator=(Sealer&&) noexcept;
    ~Sealer();

    Expected<QByteArray, CipherError> seal(const QString& text, const QString& context);

   private:
    friend class TranscriptCipher;
    explicit Sealer(const QByteArray& key);

    std::unique_ptr<evp_cipher_ctx_st, Opener::ContextFree> context_;
    // Its nonces, drawn a page at a time.
    std::unique_ptr<RandomBytePool> nonces_;
  };
  Sealer sealer() const { return Sealer(key_); }

 private:
  explicit TranscriptCipher(QByteArray key) : key_(std::move(key)) {}

  QByteArray key_;
};

}  // namespace pellumar::storage
