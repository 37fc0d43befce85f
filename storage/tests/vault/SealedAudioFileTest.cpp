/*
 * Checks how recordings are sealed into files, read back, tested against a key and sealed again.
 * Short recordings become one sealed value; longer ones become a header followed by separately
 * sealed chunks, so most tests use a chunk of 8 bytes to reach that layout with little data. Other
 * tests damage a file, fill the disk, or put something other than a regular file in its place, and
 * expect an error with no target left behind. The last suite runs the same checks once for each
 * kind of such file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <variant>

#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"
#include "pellumar/testing/fixtures/FileSizeLimit.h"
#include "vault/SealedAudioFile.h"

namespace pellumar::storage {
namespace {

using SealedAudioFile::Format;
using testing::readBytes;
using testing::writeBytes;

// Small enough that 20 bytes already make three chunks: 8, 8 and 4.
constexpr qsizetype smallChunk = 8;
const QString context = QStringLiteral("audio:0f8fad5b-d9cb-469f-a165-70867728950e:recovery");

// Fills the bytes with a repeating alphabet, so neighbouring chunks differ. With chunks of 8 the
// first holds a to h and the second i to p, which makes a swap or a shift visible.
QByteArray recording(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

// Holds two ciphers with different keys, the second for showing that a file opens only with the
// key it was sealed with.
class SealedAudioFileTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }

  // Seals `plain` with the small chunk size and answers where.
  QString sealed(const QByteArray& plain, const QString& name = QStringLiteral("sealed.wav")) {
    // The plain source is overwritten on each call, and so is the sealed file unless another name
    // is given. Tests that need two files at once must name one of them.
    writeBytes(path(QStringLiteral("plain.wav")), plain);
    EXPECT_TRUE(SealedAudioFile::sealFile(cipher, path(QStringLiteral("plain.wav")), path(name), context, smallChunk));
    return path(name);
  }

  QTemporaryDir dir;
  TranscriptCipher cipher = *TranscriptCipher::fromKey(QByteArray(32, 'k'));
  TranscriptCipher otherCipher = *TranscriptCipher::fromKey(QByteArray(32, 'o'));
};

TEST_F(SealedAudioFileTest, EverySizeReadsBackAndOnlyLongRecordingsAreChunked) {
  struct Case {
    qsizetype size;
    Format format;
  };
  // The border is the chunk size itself: 8 bytes still fit in a single value and 9 need two
  // chunks. 16 is the case where the last chunk is exactly full, 17 the one where it holds a
  // single byte.
  const Case cases[] = {{0, Format::singleValue},  {1, Format::singleValue}, {8, Format::singleValue},
                        {9, Format::chunked},      {16, Format::chunked},    {17, Format::chunked},
                        {100, Format::chunked}};
  for (const Case& c : cases) {
    const QByteArray plain = recording(c.size);
    const QString file = sealed(plain);
    EXPECT_EQ(SealedAudioFile::formatOfFile(file), c.format) << c.size;
    // valueOr puts a marker in place of an error, so a failed read shows as a mismatch with its
    // size and the loop goes on.
    EXPECT_EQ(SealedAudioFile::read(cipher, file, context, false).valueOr(QByteArray("failed")), plain) << c.size;
    EXPECT_TRUE(SealedAudioFile::opensWith(cipher, file, context)) << c.size;
    EXPECT_FALSE(SealedAudioFile::opensWith(otherCipher, file, context)) << c.size;
    EXPECT_FALSE(SealedAudioFile::opensWith(cipher, file, context + QStringLiteral("x"))) << c.size;
    EXPECT_EQ(testing::permissionsOf(file), QStringLiteral("600"));
  }
}

TEST_F(SealedAudioFileTest, TheChunkedLayoutIsHeaderThenFixedSizeChunks) {
  const QString file = sealed(recording(20));
  const QByteArray bytes = readBytes(file);
  EXPECT_TRUE(bytes.startsWith("QK3"));
  EXPECT_EQ(bytes.mid(3, 4), QByteArray::fromHex("08000000")) << "the chunk size, little-endian";
  // Chunks of 8, 8 and 4 bytes, each a sealed value of the cipher.
  const qsizetype block = smallChunk + TranscriptCipher::overhead;
  ASSERT_EQ(bytes.size(), SealedAudioFile::headerSize + 2 * block + 4 + TranscriptCipher::overhead);
  for (qsizetype at : {SealedAudioFile::headerSize, SealedAudioFile::headerSize + block,
                       SealedAudioFile::headerSize + 2 * block}) {
    EXPECT_TRUE(TranscriptCipher::isSealed(bytes.mid(at, 3))) << at;
  }
}

TEST_F(SealedAudioFileTest, FilesSealedWholeBeforeChunkingStillOpen) {
  // Well past the size at which new files are chunked, so the single value found here comes from
  // sealing the whole recording directly with the cipher.
  const QByteArray plain = recording(3 * 1024 * 1024);
  writeBytes(path(QStringLiteral("old.wav")), *cipher.sealData(plain, context));
  EXPECT_EQ(SealedAudioFile::formatOfFile(path(QStringLiteral("old.wav"))), Format::singleValue);
  EXPECT_EQ(*SealedAudioFile::read(cipher, path(QStringLiteral("old.wav")), context, false), plain);
  EXPECT_TRUE(SealedAudioFile::opensWith(cipher, path(QStringLiteral("old.wav")), context));

  // Re-sealing an old file gives the chunked layout with the same audio.
  ASSERT_TRUE(SealedAudioFile::reseal(cipher, path(QStringLiteral("old.wav")), context, false,
                                      path(QStringLiteral("new.wav")), context));
  EXPECT_EQ(SealedAudioFile::formatOfFile(path(QStringLiteral("new.wav"))), Format::chunked);
  EXPECT_EQ(*SealedAudioFile::read(cipher, path(QStringLiteral("new.wav")), context, false), plain);
}

// A file that begins as a recording sealed whole but is larger than the cipher could ever have
// sealed in one value is refused on its size, before it is read: whichever way it is opened,
// nothing of it is held in memory. (Sparse files: they take no room on the disk.)
TEST_F(SealedAudioFileTest, ASingleValuePastWhatTheCipherCouldSealIsRefusedUnread) {
  // A real sealed value is used for the start, so the file is recognised as a single value and the
  // refusal can only come from its size.
  const QByteArray sealedStart = *cipher.sealData(recording(64), context);
  struct Case {
    const char* name;
    qint64 size;
  };
  const Case cases[] = {
      {"one byte past the largest sealed value", SealedAudioFile::largestSingleValueBytes + 1},
      {"past what a recording's own size fields allow", qint64(5) << 30},
  };
  const VaultError refused = CipherError{CipherError::Kind::incorrectSize};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(QStringLiteral("false.wav"));
    writeBytes(file, sealedStart);
    // Growing the file by resizing keeps the genuine start and adds zeros after it, without
    // writing gigabytes.
    ASSERT_TRUE(QFile::resize(file, c.size));
    EXPECT_EQ(SealedAudioFile::formatOfFile(file), Format::singleValue);
    const auto read = SealedAudioFile::read(cipher, file, context, false);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), refused);
    EXPECT_FALSE(SealedAudioFile::opensWith(cipher, file, context));
    const QString target = path(QStringLiteral("copy.wav"));
    // Sealing again has to fail with the same size error and must not have created its target by
    // then.
    EXPECT_EQ(SealedAudioFile::reseal(cipher, file, context, false, target, context).error(), refused);
    EXPECT_FALSE(QFile::exists(target));
  }
}

TEST_F(SealedAudioFileTest, PlainFilesOpenOnlyWhereAllowed) {
  writeBytes(path(QStringLiteral("plain.wav")), testing::fakeWav);
  // The flag decides whether an unsealed file may pass. With it the bytes come back as they are;
  // without it the read fails as an invalid key.
  EXPECT_EQ(*SealedAudioFile::read(cipher, path(QStringLiteral("plain.wav")), context, true), testing::fakeWav);
  auto refused = SealedAudioFile::read(cipher, path(QStringLiteral("plain.wav")), context, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<CipherError>(refused.error()), CipherError{CipherError::Kind::invalidKey});
  // opensWith takes no such flag: a plain file does not count as opening with the key.
  EXPECT_FALSE(SealedAudioFile::opensWith(cipher, path(QStringLiteral("plain.wav")), context));
}

TEST_F(SealedAudioFileTest, ADamagedOrRearrangedChunkedFileNeverOpens) {
  const qsizetype header = SealedAudioFile::headerSize;
  const qsizetype block = smallChunk + TranscriptCipher::overhead;
  // Same audio, key and context as the intact file below, so a chunk moved between the two can be
  // told apart only by what is bound to each single file.
  const QByteArray other = readBytes(sealed(recording(20), QStringLiteral("other.wav")));
  struct Damage {
    const char* what;
    std::function<QByteArray(QByteArray)> apply;
  };
  // Each entry gets its own copy of the intact bytes and returns a damaged one. Dropping the last
  // chunk leaves a file that ends neatly on a chunk border, so its length alone looks plausible.
  const Damage damages[] = {
      {"the last chunk dropped", [&](QByteArray b) { return b.left(header + 2 * block); }},
      {"cut inside the last chunk", [&](QByteArray b) { return b.chopped(2); }},
      {"two chunks swapped",
       [&](QByteArray b) { return b.left(header) + b.mid(header + block, block) + b.mid(header, block) + b.mid(header + 2 * block); }},
      {"a chunk from another file", [&](QByteArray b) { return b.left(header) + other.mid(header, block) + b.mid(header + block); }},
      {"another file's name", [&](QByteArray b) { return b.replace(7, 16, other.mid(7, 16)); }},
      {"another chunk size", [&](QByteArray b) { return b.replace(3, 4, QByteArray::fromHex("09000000")); }},
      {"a flipped ciphertext byte", [&](QByteArray b) {
         // Byte 20 of the second chunk changes by one bit; the first chunk stays intact, so the
         // damage is met only after one chunk has opened.
         b[header + block + 20] = static_cast<char>(b[header + block + 20] ^ 1);
         return b;
       }},
      {"a chunk appended", [&](QByteArray b) { return b + b.mid(header, block); }},
      {"the header alone", [&](QByteArray b) { return b.left(header); }},
  };
  const QByteArray intact = readBytes(sealed(recording(20)));
  for (const Damage& damage : damages) {
    writeBytes(path(QStringLiteral("damaged.wav")), damage.apply(intact));
    // Plain files are allowed on purpose: a damaged sealed file must fail even then and not be
    // handed back as if it were a plain recording.
    EXPECT_FALSE(SealedAudioFile::read(cipher, path(QStringLiteral("damaged.wav")), context, true)) << damage.what;
  }
}

TEST_F(SealedAudioFileTest, SealingInPlaceReplacesThePlainFile) {
  const QByteArray plain = recording(2 * 1024 * 1024 + 5);
  writeBytes(path(QStringLiteral("take.wav")), plain);
  // Source and target are the same path, so the plain bytes must stay readable until the sealed
  // copy is complete. Here the default chunk size is used, and just over 2 MiB is enough for
  // chunks.
  ASSERT_TRUE(SealedAudioFile::sealFile(cipher, path(QStringLiteral("take.wav")), path(QStringLiteral("take.wav")), context));
  EXPECT_EQ(SealedAudioFile::formatOfFile(path(QStringLiteral("take.wav"))), Format::chunked);
  EXPECT_EQ(*SealedAudioFile::read(cipher, path(QStringLiteral("take.wav")), context, false), plain);
}

TEST_F(SealedAudioFileTest, ADiskThatFillsUpWhileSealingKeepsThePlainFile) {
  const QByteArray plain = recording(2 * 1024 * 1024 + 5);
  writeBytes(path(QStringLiteral("take.wav")), plain);
  // Declared outside the block so that the result outlives the size limit. It starts as a success,
  // so the check below cannot pass without a real failure.
  Status<VaultError> sealedInPlace = Done{};
  {
    // Full part-way through the chunks, after the first ones were written.
    pellumar::testing::FileSizeLimit limit(1024 * 1024 + 100);
    const QString take = path(QStringLiteral("take.wav"));
    sealedInPlace = SealedAudioFile::sealFile(cipher, take, take, context);
  }
  ASSERT_FALSE(sealedInPlace);
  const auto* failure = std::get_if<FileSystemError>(&sealedInPlace.error());
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->message, QStringLiteral("Could not write the recording %1.").arg(path(QStringLiteral("take.wav"))));
  // The plain recording is the only copy, so it must survive byte for byte when sealing fails.
  EXPECT_EQ(readBytes(path(QStringLiteral("take.wav"))), plain);
  // Hidden files are listed too, so a half-written work file left in the folder would be noticed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("take.wav")});
}

TEST_F(SealedAudioFileTest, ASourceThatDoesNotOpenLeavesNoTarget) {
  const QString file = sealed(recording(20));
  // The wrong key makes the source fail to open. Allowing plain files does not help, because the
  // file is recognised as sealed.
  auto resealed = SealedAudioFile::reseal(otherCipher, file, context, true, path(QStringLiteral("copy.wav")), context);
  ASSERT_FALSE(resealed);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("copy.wav"))));
}

// One kind of file that can stand where a recording should be. make creates it at the given path
// and returns whether that worked, so a failed setup stops the test. The name also becomes part of
// the test's name, where GoogleTest accepts no spaces or dashes.
struct HostileRecording {
  const char* name;
  std::function<bool(const QString& path)> make;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const HostileRecording& recording, std::ostream* out) { *out << recording.name; }

class SealedAudioFileInPlaceOf : public ::testing::TestWithParam<HostileRecording> {};

// Another process may leave a FIFO, or a link to a device, where a recording was: a FIFO would
// keep the vault's queue waiting for a writer and the zero device would be read without end. Each
// is refused at once as a recording that cannot be read, and nothing is written.
TEST_P(SealedAudioFileInPlaceOf, ARecordingIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TranscriptCipher cipher = *TranscriptCipher::fromKey(QByteArray(32, 'k'));
  const QString source = dir.filePath(QStringLiteral("take.wav"));
  ASSERT_TRUE(GetParam().make(source));
  // The whole error is compared, kind and message, so each call below must name the source path
  // and not the target.
  const VaultError unreadable = FileSystemError{FileSystemError::Kind::readFailed,
                                                QStringLiteral("Could not read the recording %1.").arg(source)};

  // Plain files are allowed here, so the refusal is due to the kind of file and not to the missing
  // seal.
  EXPECT_EQ(SealedAudioFile::read(cipher, source, context, true).error(), unreadable);
  EXPECT_FALSE(SealedAudioFile::opensWith(cipher, source, context));
  EXPECT_EQ(SealedAudioFile::formatOfFile(source), Format::plain) << "unreadable counts as plain";
  const QString target = dir.filePath(QStringLiteral("copy.wav"));
  EXPECT_EQ(SealedAudioFile::reseal(cipher, source, context, true, target, context).error(), unreadable);
  // Sealing and sealing again both stop at the source, so the check after this covers the two of
  // them: neither may have created the copy.
  EXPECT_EQ(SealedAudioFile::sealFile(cipher, source, target, context).error(), unreadable);
  EXPECT_FALSE(QFile::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    FifoAndDevice, SealedAudioFileInPlaceOf,
    ::testing::Values(
        HostileRecording{"Fifo", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        HostileRecording{"LinkToTheZeroDevice", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }}),
    [](const ::testing::TestParamInfo<HostileRecording>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::storage
