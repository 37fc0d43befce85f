#include "vault/SealedAudioFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <openssl/rand.h>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "vault/VaultFiles.h"

namespace pellumar::storage::SealedAudioFile {

namespace {

// Larger chunk sizes in a header are refused, so a damaged header cannot ask for a huge buffer.
constexpr qsizetype largestChunkSize = qsizetype(64) << 20;

FileSystemError readFailure(const QString& path) {
  return FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("Could not read the recording %1.").arg(path)};
}

// Opens the recording for reading only when it is a regular file. The open does not wait, so a
// FIFO another process left in the recording's place is refused at once instead of holding the
// vault's queue for a writer; a device (or a link to one) is refused before a byte is read.
bool openRecording(QFile& file, const QString& path) {
  auto opened = openRegularFile(path);
  if (!opened) return false;
  if (!file.open(opened->descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return false;
  // The file closes the descriptor from now on.
  (void)opened->descriptor.release();
  return true;
}

FileSystemError writeFailure(const QString& path) {
  return FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("Could not write the recording %1.").arg(path)};
}

QString chunkContext(const QString& context, qsizetype chunkSize, const QByteArray& fileName, qint64 index, bool last) {
  return QStringLiteral("%1|chunk|%2|%3|%4|%5")
      .arg(context)
      .arg(chunkSize)
      .arg(QString::fromLatin1(fileName.toHex()))
      .arg(index)
      .arg(last ? QStringLiteral("last") : QStringLiteral("more"));
}

// Seals what it is given into chunks as they fill. A full chunk is held back until more bytes
// arrive, because only then is it known not to be the last.
class ChunkWriter {
 public:
  ChunkWriter(const TranscriptCipher& cipher, AtomicFile& out, const QString& path, QString context, qsizetype chunkSize)
      : cipher_(cipher), out_(out), path_(path), context_(std::move(context)), chunkSize_(chunkSize) {}

  Status<VaultError> begin() {
    fileName_ = QByteArray(16, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fileName_.data()), 16) != 1) {
      return unexpected(CipherError{CipherError::Kind::invalidKey});
    }
    return Done{};
  }

  Status<VaultError> append(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
      if (pending_.size() == chunkSize_) {
        if (auto sealed = seal(false); !sealed) return sealed;
      }
      const qsizetype taken = std::min(bytes.size(), chunkSize_ - pending_.size());
      pending_.append(bytes.first(taken));
      bytes = bytes.sliced(taken);
    }
    return Done{};
  }

  // A recording that fits in one chunk is written as the single sealed value every build reads.
  Status<VaultError> finish() {
    if (index_ > 0) return seal(true);
    auto sealed = cipher_.sealData(pending_, context_);
    if (!sealed) return unexpected(sealed.error());
    return put(*sealed);
  }

 private:
  Status<VaultError> seal(bool last) {
    if (index_ == 0) {
      QByteArray header = chunkedHeader;
      char size[4];
      qToLittleEndian(static_cast<quint32>(chunkSize_), size);
      header.append(size, 4).append(fileName_);
      if (auto written = put(header); !written) return written;
    }
    auto sealed = cipher_.sealData(pending_, chunkContext(context_, chunkSize_, fileName_, index_, last));
    if (!sealed) return unexpected(sealed.error());
    ++index_;
    pending_.clear();
    return put(*sealed);
  }

  Status<VaultError> put(const QByteArray& bytes) {
    if (!out_.append(bytes)) return unexpected(writeFailure(path_));
    return Done{};
  }

  const TranscriptCipher& cipher_;
  AtomicFile& out_;
  const QString& path_;
  QString context_;
  qsizetype chunkSize_;
  QByteArray fileName_;
  QByteArray pending_;
  qint64 index_ = 0;
};

// Hands the recording's plaintext to `take` piece by piece, as its format allows: chunk by chunk
// for the chunked layout, whole for a single sealed value, in reads of `pieceSize` for a plain
// file. `take` answers false to stop early.
Status<VaultError> forEachPiece(const TranscriptCipher& cipher, const QString& path, const QString& context,
                                bool allowsPlaintext, qsizetype pieceSize,
                                const std::function<Status<VaultError>(const QByteArray&, bool& more)>& take) {
  QFile file;
  if (!openRecording(file, path)) return unexpected(readFailure(path));
  const Format format = formatOf(file.peek(headerSize));
  bool more = true;
  if (format == Format::plain) {
    if (!allowsPlaintext) return unexpected(CipherError{CipherError::Kind::invalidKey});
    do {
      const QByteArray piece = file.read(pieceSize);
      if (piece.isEmpty() && file.error() != QFileDevice::NoError) return unexpected(readFailure(path));
      if (auto taken = take(piece, more); !taken) return taken;
    } while (more && !file.atEnd());
    return Done{};
  }
  if (format == Format::singleValue) {
    // Refused on the size it has before a byte is read, and read no further than the bound should
    // it grow meanwhile: a false header must not make the vault hold a file of any size.
    if (file.size() > largestSingleValueBytes) return unexpected(CipherError{CipherError::Kind::incorrectSize});
    const QByteArray stored = file.read(largestSingleValueBytes + 1);
    if (file.error() != QFileDevice::NoError) return unexpected(readFailure(path));
    if (stored.size() > largestSingleValueBytes) return unexpected(CipherError{CipherError::Kind::incorrectSize});
    auto plaintext = cipher.openData(stored, context, false);
    if (!plaintext) return unexpected(plaintext.error());
    return take(*plaintext, more);
  }

  const QByteArray header = file.read(headerSize);
  if (header.size() != headerSize) return unexpected(CipherError{CipherError::Kind::incorrectSize});
  const qsizetype chunkSize = qFromLittleEndian<quint32>(header.constData() + 3);
  if (chunkSize < 1 || chunkSize > largestChunkSize) return unexpected(CipherError{CipherError::Kind::incorrectSize});
  const QByteArray fileName = header.sliced(7, 16);
  for (qint64 index = 0; more; ++index) {
    const QByteArray block = file.read(chunkSize + TranscriptCipher::overhead);
    if (file.error() != QFileDevice::NoError) return unexpected(readFailure(path));
    // Every file ends with a chunk marked last, so running out of chunks before it is damage.
    if (block.isEmpty()) return unexpected(CipherError{CipherError::Kind::incorrectSize});
    const bool last = file.atEnd();
    auto plaintext = cipher.openData(block, chunkContext(context, chunkSize, fileName, index, last), false);
    if (!plaintext) return unexpected(plaintext.error());
    if (auto taken = take(*plaintext, more); !taken) return taken;
    if (last) break;
  }
  return Done{};
}

// Writes beside the target, chunk by chunk, and moves into place only once everything was
// written; a failure on the way leaves the old file.
Status<VaultError> writeSealed(const QString& targetPath, const std::function<Status<VaultError>(AtomicFile&)>& write) {
  AtomicFile file(targetPath);
  if (!file.open(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return unexpected(writeFailure(targetPath));
  if (auto written = write(file); !written) return written;
  if (!file.commit()) return unexpected(writeFailure(targetPath));
  if (!QFile::setPermissions(targetPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate,
                                      QStringLiteral("Could not make the recording %1 private.").arg(targetPath)});
  }
  VaultFiles::harden(targetPath);
  return Done{};
}

}  // namespace

Format formatOf(QByteArrayView firstBytes) {
  if (firstBytes.startsWith(chunkedHeader)) return Format::chunked;
  if (firstBytes.startsWith(TranscriptCipher::header)) return Format::singleValue;
  return Format::plain;
}

Format formatOfFile(const QString& path) {
  QFile file;
  if (!openRecording(file, path)) return Format::plain;
  return formatOf(file.read(headerSize));
}

Status<VaultError> reseal(const TranscriptCipher& cipher, const QString& sourcePath, const QString& sourceContext,
                          bool allowsPlaintext, const QString& targetPath, const QString& targetContext,
                          qsizetype chunkSize) {
  chunkSize = std::clamp<qsizetype>(chunkSize, 1, largestChunkSize);
  return writeSealed(targetPath, [&](AtomicFile& out) -> Status<VaultError> {
    ChunkWriter writer(cipher, out, targetPath, targetContext, chunkSize);
    if (auto begun = writer.begin(); !begun) return begun;
    auto copied = forEachPiece(cipher, sourcePath, sourceContext, allowsPlaintext, chunkSize,
                               [&](const QByteArray& piece, bool&) { return writer.append(piece); });
    if (!copied) return copied;
    return writer.finish();
  });
}

Status<VaultError> sealFile(const TranscriptCipher& cipher, const QString& plaintextPath, const QString& targetPath,
                            const QString& context, qsizetype chunkSize) {
  // The plaintext context is never used: a plain file is read as it is.
  return reseal(cipher, plaintextPath, context, true, targetPath, context, chunkSize);
}

Expected<QByteArray, VaultError> read(const TranscriptCipher& cipher, const QString& path, const QString& context,
                                      bool allowsPlaintext) {
  QByteArray whole;
  auto done = forEachPiece(cipher, path, context, allowsPlaintext, defaultChunkSize,
                           [&](const QByteArray& piece, bool&) -> Status<VaultError> {
                             whole.append(piece);
                             return Done{};
                           });
  if (!done) return unexpected(done.error());
  return whole;
}

bool opensWith(const TranscriptCipher& cipher, const QString& path, const QString& context) {
  if (formatOfFile(path) == Format::plain) return false;
  return bool(forEachPiece(cipher, path, context, false, defaultChunkSize,
                           [](const QByteArray&, bool& more) -> Status<VaultError> {
                             more = false;
                             return Done{};
                           }));
}

}  // namespace pellumar::storage::SealedAudioFile
