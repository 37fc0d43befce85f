/*
 * Pins the stored form of sealed text and audio and the ways opening one can fail. A value is
 * sealed under a 32-byte key together with a context string naming its row and field; the context
 * is authenticated but not stored, so the reader must rebuild it exactly. The tests go from round
 * trips through tampering, older and plain values to a reusable opener, size limits and the
 * context strings themselves.
 */
#include "pellumar/storage/crypto/TranscriptCipher.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "pellumar/storage/crypto/SealedContexts.h"

namespace pellumar::storage {
namespace {

// Written in upper case on purpose: the contexts must come out in lower case and upperText() in
// upper case.
const QUuid dictation = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4C57-9A3E-2B8D1F0E7C65"));
const QUuid otherDictation = QUuid::fromString(QStringLiteral("0B8E3D21-7C4F-4A96-8E1D-5F2A9C3B6D70"));

// Dereferences without a check, which holds because the key is exactly 32 bytes long. Different
// fill characters give different keys.
TranscriptCipher cipherWithKey(char fill) { return *TranscriptCipher::fromKey(QByteArray(32, fill)); }

TEST(TranscriptCipherTest, SealsInTheStoredFormat) {
  const TranscriptCipher cipher = cipherWithKey('k');
  const QString context = SealedContexts::encryptionContext(dictation, QStringLiteral("final"));
  struct Case {
    QString text;
    qsizetype plaintextBytes;
  };
  // The size counts UTF-8 bytes, not characters: "Grüße, 東京" has 9 characters but takes 9 bytes up
  // to the space and 6 for the two ideographs, so 15, and 46 once sealed. Empty text still costs
  // the full 31 bytes of header, nonce and tag.
  for (const Case& c : {Case{QString(), 0}, Case{QStringLiteral("hello"), 5}, Case{QStringLiteral("Grüße, 東京"), 15}}) {
    auto sealed = cipher.seal(c.text, context);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(sealed->startsWith("QK2"));
    EXPECT_EQ(sealed->size(), c.plaintextBytes + 31) << c.text.toStdString();
    auto opened = cipher.open(*sealed, context);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, c.text);
  }
}

TEST(TranscriptCipherTest, EverySealHasAFreshNonce) {
  const TranscriptCipher cipher = cipherWithKey('k');
  const QString context = SealedContexts::encryptionContext(dictation, QStringLiteral("raw"));
  auto first = cipher.seal(QStringLiteral("same words"), context);
  auto second = cipher.seal(QStringLiteral("same words"), context);
  ASSERT_TRUE(first && second);
  // Key, text and context are the same, so only the nonce can make the two differ. Equal values
  // would also show anyone reading the store that two texts match.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(cipher.open(*first, context).value(), QStringLiteral("same words"));
  EXPECT_EQ(cipher.open(*second, context).value(), QStringLiteral("same words"));
}

TEST(TranscriptCipherTest, AValueOpensOnlyWhereItWasSealedAndUnchanged) {
  const TranscriptCipher cipher = cipherWithKey('k');
  const QString finalContext = SealedContexts::encryptionContext(dictation, QStringLiteral("final"));
  auto sealed = cipher.seal(QStringLiteral("meet at noon"), finalContext);
  ASSERT_TRUE(sealed);

  QByteArray tampered = *sealed;
  // XOR with a nonzero mask changes the byte whatever its random value is. Index 20 lies past the
  // header, so the value is still recognised as sealed.
  tampered[20] = static_cast<char>(tampered[20] ^ 0x01);
  QByteArray tamperedTag = *sealed;
  // The tag ends the value: 12 bytes of text plus 31 make 43, so this flips a bit of byte 42.
  tamperedTag[tamperedTag.size() - 1] = static_cast<char>(tamperedTag[tamperedTag.size() - 1] ^ 0x80);

  struct Case {
    const char* what;
    QByteArray value;
    QString context;
    // Held per case so that a wrong key can be a row of the table like a wrong context.
    TranscriptCipher cipher;
  };
  const Case cases[] = {
      {"raw context", *sealed, SealedContexts::encryptionContext(dictation, QStringLiteral("raw")), cipher},
      {"another row's id", *sealed, SealedContexts::encryptionContext(otherDictation, QStringLiteral("final")), cipher},
      {"upper-case id in the context", *sealed, finalContext.toUpper(), cipher},
      {"a changed ciphertext byte", tampered, finalContext, cipher},
      {"a changed tag byte", tamperedTag, finalContext, cipher},
      {"another key", *sealed, finalContext, cipherWithKey('x')},
  };
  for (const Case& c : cases) {
    auto opened = c.cipher.open(c.value, c.context);
    ASSERT_FALSE(opened) << c.what;
    // One kind for every cause: the caller learns that authentication failed, not whether key,
    // context or bytes were at fault.
    EXPECT_EQ(opened.error().kind, CipherError::Kind::authenticationFailure) << c.what;
  }
}

TEST(TranscriptCipherTest, ShortValuesAreASizeError) {
  const TranscriptCipher cipher = cipherWithKey('k');
  // 30 bytes, one less than the 31 that a sealed empty text takes.
  EXPECT_EQ(cipher.open(QByteArray("QK2") + QByteArray(27, 'a'), QStringLiteral("c")).error().kind,
            CipherError::Kind::incorrectSize);
  // Without the header the least is 28 bytes, for nonce and tag alone, so 27 is again one short.
  EXPECT_EQ(cipher.open(QByteArray(27, 'a'), QStringLiteral("c")).error().kind, CipherError::Kind::incorrectSize);
}

TEST(TranscriptCipherTest, ATextWithoutHeaderIsReadAsAnOlderContextFreeBox) {
  const TranscriptCipher cipher = cipherWithKey('k');
  // An older box is the combined form alone, sealed without authenticated data.
  auto sealed = cipher.sealData(QByteArray("older words"), QString());
  ASSERT_TRUE(sealed);
  // Dropping the three header bytes leaves what an older box looks like.
  QByteArray box = sealed->mid(3);
  // The nonce comes first in the box. About once in 16.7 million runs it starts with these three
  // bytes, and the box would then be read as the newer form.
  if (box.startsWith("QK2")) GTEST_SKIP() << "the random nonce began with the header";
  // A real context is passed although none was sealed in: for a box without header it must be left
  // out of the authentication.
  auto opened = cipher.open(box, SealedContexts::encryptionContext(dictation, QStringLiteral("final")));
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, QStringLiteral("older words"));
}

TEST(TranscriptCipherTest, PlainAudioPassesOnlyWhenAllowed) {
  const TranscriptCipher cipher = cipherWithKey('k');
  const QString context = SealedContexts::audioContext(dictation, QStringLiteral("recovery"));
  const QByteArray wav("RIFF....WAVEfmt ");
  EXPECT_EQ(cipher.openData(wav, context, true).value(), wav);
  // These 16 bytes lack the header, so openData() refuses them as invalidKey, not with the size
  // error that open() gives for a short box.
  EXPECT_EQ(cipher.openData(wav, context, false).error().kind, CipherError::Kind::invalidKey);
  auto sealed = cipher.sealData(wav, context);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(cipher.openData(*sealed, context, false).value(), wav);
  // Allowing plain audio does not excuse a sealed value: the header marks it as sealed, and the
  // wrong field still fails.
  EXPECT_FALSE(cipher.openData(*sealed, SealedContexts::audioContext(dictation, QStringLiteral("archive")), true));
}

TEST(TranscriptCipherTest, TextThatIsNotUtf8IsRefused) {
  const TranscriptCipher cipher = cipherWithKey('k');
  auto sealed = cipher.sealData(QByteArray("\xff\xfe\xfd"), QStringLiteral("c"));
  ASSERT_TRUE(sealed);
  // Authentication succeeds here; the decoding afterwards fails, as 0xff never occurs in UTF-8.
  // The kind is invalidKey although the key is right.
  EXPECT_EQ(cipher.open(*sealed, QStringLiteral("c")).error().kind, CipherError::Kind::invalidKey);
}

// A listing opens thousands of values with one opener: each answer is the one a fresh opening
// gives, also right after a value that was refused.
TEST(TranscriptCipherTest, OneOpenerAnswersValueAfterValueAsASingleOpeningDoes) {
  const TranscriptCipher cipher = cipherWithKey('k');
  const QString finalContext = SealedContexts::encryptionContext(dictation, QStringLiteral("final"));
  const QString rawContext = SealedContexts::encryptionContext(otherDictation, QStringLiteral("raw"));
  const QByteArray words = *cipher.seal(QStringLiteral("meet at noon"), finalContext);
  QByteArray tampered = words;
  tampered[20] = static_cast<char>(tampered[20] ^ 0x01);
  const QByteArray foreign = *cipherWithKey('z').seal(QStringLiteral("meet at noon"), finalContext);
  const QByteArray box = cipher.sealData(QByteArray("older words"), QString())->mid(3);
  struct Case {
    const char* what;
    QByteArray value;
    QString context;
  };
  // The order matters: good values follow refused ones and the contexts alternate, so state left
  // in the opener by one value would show in the next.
  const Case cases[] = {
      {"sealed", words, finalContext},
      {"tampered", tampered, finalContext},
      {"sealed after a refusal", words, finalContext},
      {"another row's context", words, rawContext},
      {"another key", foreign, finalContext},
      {"empty text", *cipher.seal(QString(), rawContext), rawContext},
      {"too short", QByteArray("QK2") + QByteArray(20, 'a'), finalContext},
      {"not UTF-8", *cipher.sealData(QByteArray("\xff\xfe"), rawContext), rawContext},
      {"older box", box, finalContext},
      {"non-ASCII text", *cipher.seal(QStringLiteral("Grüße, 東京"), rawContext), rawContext},
  };
  // Created once, outside the loop, because reuse is what is being tested.
  TranscriptCipher::Opener opener = cipher.opener();
  for (const Case& c : cases) {
    // The single opening supplies the expected answer, so no skip is needed should the older box's
    // random nonce start with the header: both sides then read it alike.
    const auto expected = cipher.open(c.value, c.context);
    const auto opened = opener.open(c.value, c.context);
    ASSERT_EQ(opened.hasValue(), expected.hasValue()) << c.what;
    if (expected) {
      EXPECT_EQ(*opened, *expected) << c.what;
    } else {
      EXPECT_EQ(opened.error().kind, expected.error().kind) << c.what;
    }
  }
  // The loop only shows that both ways agree; these checks fix the actual answers, after the
  // opener has been through the whole table.
  EXPECT_EQ(opener.open(words, finalContext).value(), QStringLiteral("meet at noon"));
  EXPECT_EQ(opener.openData(QByteArray("RIFF"), finalContext, true).value(), QByteArray("RIFF"));
  EXPECT_FALSE(opener.openData(tampered, finalContext, false));
}

// Bytes of any length that cost no memory: an anonymous mapping reserves nothing, and its pages
// read as zeros until written, so a value past 2 GiB is passed by its size alone.
class SparseBytes {
 public:
  explicit SparseBytes(qsizetype size) : size_(size) {
    void* region = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null. Keeping data_ null instead lets
    // mapped() and the destructor test for it simply.
    if (region != MAP_FAILED) data_ = static_cast<char*>(region);
  }
  // The destructor unmaps the region, so a copy would unmap it twice.
  SparseBytes(const SparseBytes&) = delete;
  SparseBytes& operator=(const SparseBytes&) = delete;
  ~SparseBytes() {
    if (data_) ::munmap(data_, static_cast<size_t>(size_));
  }
  bool mapped() const { return data_ != nullptr; }
  // Writes the first bytes only, so that the rest stays unbacked.
  void begin(QByteArrayView prefix) { std::memcpy(data_, prefix.data(), static_cast<size_t>(prefix.size())); }
  // Wraps the mapping without copying, so the result must not outlive this object. Writing to it
  // would detach and copy gigabytes.
  QByteArray bytes() const { return QByteArray::fromRawData(data_, size_); }

 private:
  char* data_ = nullptr;
  qsizetype size_ = 0;
};

// OpenSSL takes its lengths as ints: one past the largest int turned negative (a crash inside the
// library) and one past four gibibytes wrapped to a single byte (a value sealed short, or the wrong
// error). A context's UTF-8 past 2 GiB cannot be made without writing 2 GiB, so its bound is the
// same check, not a case here; nor is a part of exactly the bound, which would seal or open 2 GiB.
TEST(TranscriptCipherTest, APartLongerThanOpenSslTakesIsTooLargeBeforeItIsRead) {
  const TranscriptCipher cipher = cipherWithKey('k');
  const QString context = SealedContexts::audioContext(dictation, QStringLiteral("archive"));
  const qsizetype pastTheBound = TranscriptCipher::largestPart + 1;
  // 4,294,967,297, which is 1 when cut to 32 bits. A check made after such a cut would let it
  // through; the shift needs a 64-bit qsizetype.
  const qsizetype wrapsToOne = (qsizetype(1) << 32) + 1;
  struct Case {
    const char* what;
    bool sealing;
    qsizetype partBytes;
  };
  const Case cases[] = {
      {"plaintext one past the largest int", true, pastTheBound},
      {"plaintext that wraps to one byte", true, wrapsToOne},
      {"ciphertext one past the largest int", false, pastTheBound},
      {"ciphertext that wraps to one byte", false, wrapsToOne},
  };
  for (const Case& c : cases) {
    if (c.sealing) {
      SparseBytes plaintext(c.partBytes);
      ASSERT_TRUE(plaintext.mapped()) << c.what;
      const auto sealed = cipher.sealData(plaintext.bytes(), context);
      ASSERT_FALSE(sealed) << c.what;
      EXPECT_EQ(sealed.error().kind, CipherError::Kind::tooLarge) << c.what;
    } else {
      // The overhead is added so that the ciphertext part, not the whole value, has the length of
      // the case.
      SparseBytes stored(TranscriptCipher::overhead + c.partBytes);
      ASSERT_TRUE(stored.mapped()) << c.what;
      // Marks the zeros as a sealed value; only the first page gets memory.
      stored.begin(TranscriptCipher::header);
      const auto opened = cipher.openData(stored.bytes(), context, false);
      ASSERT_FALSE(opened) << c.what;
      EXPECT_EQ(opened.error().kind, CipherError::Kind::tooLarge) << c.what;
      // The opener is a separate way in and must refuse the same length itself.
      const auto openedByOpener = cipher.opener().open(stored.bytes(), context);
      ASSERT_FALSE(openedByOpener) << c.what;
      EXPECT_EQ(openedByOpener.error().kind, CipherError::Kind::tooLarge) << c.what;
    }
  }
}

TEST(TranscriptCipherTest, OnlyA32ByteKeyMakesACipher) {
  // Lengths on both sides of 32, plus empty, half and double: a key is neither padded nor
  // shortened to fit.
  for (qsizetype size : {0, 16, 31, 33, 64}) {
    auto cipher = TranscriptCipher::fromKey(QByteArray(size, 'k'));
    ASSERT_FALSE(cipher) << size;
    EXPECT_EQ(cipher.error(), VaultKeyError::invalidKey());
  }
}

// These strings are authenticated with each value, so changing a prefix, a separator or the case
// of the id would make values already stored impossible to open. The differing prefixes also keep
// a value of one kind from opening as another, even with the same id. A term's context has no
// field part.
TEST(SealedContextsTest, ContextsUseTheLowerCaseIdAndTheirField) {
  EXPECT_EQ(SealedContexts::encryptionContext(dictation, QStringLiteral("final")),
            QStringLiteral("Pellumar.dictation.v2|6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65|final"));
  EXPECT_EQ(SealedContexts::audioContext(dictation, QStringLiteral("archive")),
            QStringLiteral("Pellumar.audio.v2|6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65|archive"));
  EXPECT_EQ(SealedContexts::correctionContext(dictation, QStringLiteral("source")),
            QStringLiteral("Pellumar.correction.v1|6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65|source"));
  EXPECT_EQ(SealedContexts::candidateContext(dictation, QStringLiteral("replacement")),
            QStringLiteral("Pellumar.candidate.v1|6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65|replacement"));
  EXPECT_EQ(SealedContexts::termContext(dictation), QStringLiteral("Pellumar.term.v1|6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65"));
  EXPECT_EQ(SealedContexts::upperText(dictation), QStringLiteral("6F1C2B9E-0D4A-4C57-9A3E-2B8D1F0E7C65"));
}

}  // namespace
}  // namespace pellumar::storage
