/*
 * Seals texts and bytes with AES-256-GCM and opens them again. A sealed value is laid out as
 * header, nonce, ciphertext, tag; the context string is authenticated but not stored, so opening
 * needs the very same context. TranscriptCipher seals each value with a new OpenSSL context, while
 * Sealer and Opener keep one context with the key already set, for runs of values. Decrypted bytes
 * are returned only after their tag has been verified.
 */
#include "pellumar/storage/crypto/TranscriptCipher.h"

#include <QStringDecoder>
#include <openssl/evp.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>

#include "crypto/RandomBytePool.h"
#include "pellumar/storage/crypto/VaultKeyProviding.h"

namespace pellumar::storage {

namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

const unsigned char* bytes(QByteArrayView view) { return reinterpret_cast<const unsigned char*>(view.data()); }

// Checked before a buffer is made or OpenSSL is called, for every caller: the library's lengths are
// ints, and no caller's own bound is trusted to keep a part below that.
bool fitsOneCall(QByteArrayView part) { return part.size() <= TranscriptCipher::largestPart; }

}  // namespace

// The length has to be right before the key goes further: OpenSSL gets a bare pointer and reads a
// full AES-256 key from it, past the end of a shorter array.
Expected<TranscriptCipher, VaultKeyError> TranscriptCipher::fromKey(const QByteArray& key) {
  if (key.size() != keySize) return unexpected(VaultKeyError::invalidKey());
  return TranscriptCipher(key);
}

// Not a mere lookup: the keychain and secret-store providers create and store a key here when they
// find none.
Expected<TranscriptCipher, VaultKeyError> TranscriptCipher::fromProvider(VaultKeyProviding& provider) {
  auto key = provider.loadOrCreateKeyData();
  if (!key) return unexpected(key.error());
  return fromKey(*key);
}

Expected<QByteArray, CipherError> TranscriptCipher::seal(const QString& text, const QString& context) const {
  return sealData(text.toUtf8(), context);
}

// Builds the value in one buffer of its final size. GCM ciphertext is as long as its plaintext, so
// for a 5-byte text the tag starts 5 bytes after the ciphertext does. The pointers into `sealed`
// hold only while it is not resized.
Expected<QByteArray, CipherError> TranscriptCipher::sealData(const QByteArray& plaintext, const QString& context) const {
  const QByteArray aad = context.toUtf8();
  if (!fitsOneCall(plaintext) || !fitsOneCall(aad)) return unexpected(CipherError{CipherError::Kind::tooLarge});
  QByteArray sealed(overhead + plaintext.size(), Qt::Uninitialized);
  sealed.replace(0, header.size(), header);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + header.size());
  auto* ciphertext = nonce + nonceSize;
  auto* tag = ciphertext + plaintext.size();
  // Each value needs its own nonce: two values under one key and nonce would give away how their
  // texts differ and weaken the tags. A failing generator is reported as invalidKey, like the
  // OpenSSL failures below.
  if (RAND_bytes(nonce, nonceSize) != 1) return unexpected(CipherError{CipherError::Kind::invalidKey});

  CipherContext ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  // The order matters: nonce length before nonce, context before text, tag after the final call. A
  // null output marks the context as authenticated only. Empty parts are skipped, so an empty text
  // still gives a header, nonce and tag.
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key_), nonce) == 1 &&
      (aad.isEmpty() || EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(aad), static_cast<int>(aad.size())) == 1) &&
      (plaintext.isEmpty() ||
       EVP_EncryptUpdate(ctx.get(), ciphertext, &length, bytes(plaintext), static_cast<int>(plaintext.size())) == 1) &&
      EVP_EncryptFinal_ex(ctx.get(), ciphertext + plaintext.size(), &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
  if (!ok) return unexpected(CipherError{CipherError::Kind::invalidKey});
  return sealed;
}

void TranscriptCipher::Opener::ContextFree::operator()(evp_cipher_ctx_st* context) const {
  EVP_CIPHER_CTX_free(context);
}

// `key` must already be keySize bytes long. A failed set-up shows only later, when openCombined()
// answers authenticationFailure.
TranscriptCipher::Opener::Opener(const QByteArray& key) : context_(EVP_CIPHER_CTX_new()) {
  // The cipher, the nonce length and the key are set once; each value then sets only its nonce.
  const bool ready = context_ && EVP_DecryptInit_ex(context_.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                     EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
                     EVP_DecryptInit_ex(context_.get(), nullptr, nullptr, bytes(key), nullptr) == 1;
  // A context that could not be made ready opens nothing.
  if (!ready) context_.reset();
}

TranscriptCipher::Opener::Opener(Opener&&) noexcept = default;
TranscriptCipher::Opener& TranscriptCipher::Opener::operator=(Opener&&) noexcept = default;
TranscriptCipher::Opener::~Opener() = default;

// Takes a value without its header. The text's size is what remains: nonceSize + tagSize + 5 bytes
// hold a 5-byte text, and exactly nonceSize + tagSize an empty one, whose tag is still checked.
Expected<QByteArray, CipherError> TranscriptCipher::Opener::openCombined(QByteArrayView combined, QByteArrayView aad) {
  if (combined.size() < nonceSize + tagSize) return unexpected(CipherError{CipherError::Kind::incorrectSize});
  const qsizetype textSize = combined.size() - nonceSize - tagSize;
  if (textSize > largestPart || !fitsOneCall(aad)) return unexpected(CipherError{CipherError::Kind::tooLarge});
  const unsigned char* nonce = bytes(combined);
  const unsigned char* ciphertext = nonce + nonceSize;
  unsigned char tag[tagSize];
  std::memcpy(tag, ciphertext + textSize, tagSize);
  QByteArray plaintext(textSize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(plaintext.data());

  EVP_CIPHER_CTX* ctx = context_.get();
  int length = 0;
  // Setting the nonce starts a new message under the kept key, so nothing of an earlier value
  // carries over, even of one that failed. The tag has to be set before the final call compares
  // it.
  const bool ready =
      ctx && EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) == 1 &&
      (aad.isEmpty() || EVP_DecryptUpdate(ctx, nullptr, &length, bytes(aad), static_cast<int>(aad.size())) == 1) &&
      (textSize == 0 || EVP_DecryptUpdate(ctx, out, &length, ciphertext, static_cast<int>(textSize)) == 1) &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, tagSize, tag) == 1;
  if (!ready) return unexpected(CipherError{CipherError::Kind::authenticationFailure});
  // The tag is checked here; until it is, the plaintext is not trusted or returned.
  if (EVP_DecryptFinal_ex(ctx, out + textSize, &length) != 1) {
    OPENSSL_cleanse(out, static_cast<size_t>(textSize));
    return unexpected(CipherError{CipherError::Kind::authenticationFailure});
  }
  return plaintext;
}

// A value without the header is read as bare nonce, ciphertext and tag with an empty context, so
// `context` plays no part in opening it.
Expected<QString, CipherError> TranscriptCipher::Opener::open(const QByteArray& stored, const QString& context) {
  Expected<QByteArray, CipherError> plaintext =
      isSealed(stored) ? openCombined(QByteArrayView(stored).sliced(header.size()), context.toUtf8())
                       : openCombined(stored, {});
  if (!plaintext) return unexpected(plaintext.error());
  // Stateless makes a character cut off at the end an error. Decoding happens on the conversion to
  // QString, so hasError() has to be asked after it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(*plaintext);
  if (decoder.hasError()) return unexpected(CipherError{CipherError::Kind::invalidKey});
  return text;
}

// Without the header, the bytes come back as they are if the caller allows it, with no tag to
// vouch for them; otherwise they are refused.
Expected<QByteArray, CipherError> TranscriptCipher::Opener::openData(const QByteArray& stored, const QString& context,
                                                                     bool allowsPlaintext) {
  if (isSealed(stored)) return openCombined(QByteArrayView(stored).sliced(header.size()), context.toUtf8());
  if (allowsPlaintext) return stored;
  return unexpected(CipherError{CipherError::Kind::invalidKey});
}

TranscriptCipher::Sealer::Sealer(const QByteArray& key)
    : context_(EVP_CIPHER_CTX_new()), nonces_(std::make_unique<RandomBytePool>()) {
  // The cipher, the nonce length and the key are set once; each value then sets only its nonce.
  const bool ready = context_ && EVP_EncryptInit_ex(context_.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                     EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
                     EVP_EncryptInit_ex(context_.get(), nullptr, nullptr, bytes(key), nullptr) == 1;
  // A context that could not be made ready seals nothing.
  if (!ready) context_.reset();
}

// unique_ptr needs RandomBytePool complete to delete it, as it is here. A moved-from Sealer has no
// context or pool left and refuses to seal.
TranscriptCipher::Sealer::Sealer(Sealer&&) noexcept = default;
TranscriptCipher::Sealer& TranscriptCipher::Sealer::operator=(Sealer&&) noexcept = default;
TranscriptCipher::Sealer::~Sealer() = default;

// Must write the same layout as sealData(), since one Opener reads both. Here the nonce comes from
// the pool and the key is already in the context. Both change with each call, so one thread uses a
// Sealer at a time.
Expected<QByteArray, CipherError> TranscriptCipher::Sealer::seal(const QString& text, const QString& context) {
  const QByteArray plaintext = text.toUtf8();
  const QByteArray aad = context.toUtf8();
  if (!fitsOneCall(plaintext) || !fitsOneCall(aad)) return unexpected(CipherError{CipherError::Kind::tooLarge});
  QByteArray sealed(overhead + plaintext.size(), Qt::Uninitialized);
  sealed.replace(0, header.size(), header);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + header.size());
  auto* ciphertext = nonce + nonceSize;
  auto* tag = ciphertext + plaintext.size();
  if (!nonces_ || !nonces_->take(nonce, nonceSize)) return unexpected(CipherError{CipherError::Kind::invalidKey});
  EVP_CIPHER_CTX* ctx = context_.get();
  int length = 0;
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) == 1 &&
      (aad.isEmpty() || EVP_EncryptUpdate(ctx, nullptr, &length, bytes(aad), static_cast<int>(aad.size())) == 1) &&
      (plaintext.isEmpty() ||
       EVP_EncryptUpdate(ctx, ciphertext, &length, bytes(plaintext), static_cast<int>(plaintext.size())) == 1) &&
      EVP_EncryptFinal_ex(ctx, ciphertext + plaintext.size(), &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
  if (!ok) return unexpected(CipherError{CipherError::Kind::invalidKey});
  return sealed;
}

Expected<QString, CipherError> TranscriptCipher::open(const QByteArray& stored, const QString& context) const {
  return opener().open(stored, context);
}

Expected<QByteArray, CipherError> TranscriptCipher::openData(const QByteArray& stored, const QString& context,
                                                             bool allowsPlaintext) const {
  return opener().openData(stored, context, allowsPlaintext);
}

}  // namespace pellumar::storage
