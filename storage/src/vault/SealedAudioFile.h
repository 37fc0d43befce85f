#pragma once

#include <QByteArray>
#include <QString>
#include <limits>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/vault/VaultError.h"

// Recordings at rest. A recording of an hour is hundreds of megabytes, so it is sealed and
// opened in chunks of bounded size rather than as one value in memory. A recording that fits in
// one chunk is written as one sealed value of the cipher, as every recording was before chunking.
//
// Chunked layout, for longer recordings: the header "QK3", the chunk size as a little-endian 32-bit count of plaintext
// bytes, and 16 random bytes naming this file; then the chunks in order, each one sealed value
// of the cipher ("QK2", nonce, ciphertext, tag) over at most that many bytes. Every chunk but
// the last holds exactly the chunk size; the last may hold fewer.
// A chunk's authenticated context is the recording's context followed by the chunk size, the
// file's name, the chunk's index and whether it is the last, so chunks cannot be dropped,
// reordered, moved between files or cut off at a chunk boundary without the file failing to open.
//
// Files sealed before chunking are one sealed value over the whole recording; they still open,
// whole. Plain recordings (the recorder's WAV) open unchanged where the caller allows them.
namespace pellumar::storage::SealedAudioFile {

inline constexpr qsizetype defaultChunkSize = qsizetype(1) << 20;
inline const QByteArray chunkedHeader = QByteArrayLiteral("QK3");
inline constexpr qsizetype headerSize = 3 + 4 + 16;

// The largest recording sealed whole that any build could have written: the cipher seals at most
// the largest int of bytes in one value, so a single value past that (with its header, nonce and
// tag) is damage or no recording, and is refused before it is read.
inline constexpr qint64 largestSingleValueBytes = qint64(std::numeric_limits<int>::max()) + TranscriptCipher::overhead;

enum class Format { plain, singleValue, chunked };

// Told by the first bytes of a file.
Format formatOf(QByteArrayView firstBytes);
// The format of the file at the path; a file that cannot be read counts as plain.
Format formatOfFile(const QString& path);

// Seals `plaintextPath` into `targetPath` in chunks, written beside the target and moved into
// place, owner-only. The two paths may be the same file.
Status<VaultError> sealFile(const TranscriptCipher& cipher, const QString& plaintextPath, const QString& targetPath,
                            const QString& context, qsizetype chunkSize = defaultChunkSize);

// Opens the recording at `sourcePath` under `sourceContext` and seals it anew, in chunks, into
// `targetPath` under `targetContext`. Nothing is left at the target when the source fails to open.
Status<VaultError> reseal(const TranscriptCipher& cipher, const QString& sourcePath, const QString& sourceContext,
                          bool allowsPlaintext, const QString& targetPath, const QString& targetContext,
                          qsizetype chunkSize = defaultChunkSize);

// The whole recording. A file without a sealed header is returned as it is when
// `allowsPlaintext`, and refused with `invalidKey` otherwise.
Expected<QByteArray, VaultError> read(const TranscriptCipher& cipher, const QString& path, const QString& context,
                                      bool allowsPlaintext);

// Whether the key opens the sealed file under the context: only its first chunk is opened for
// the chunked layout, the whole value for the older one. False for a plain or unreadable file.
bool opensWith(const TranscriptCipher& cipher, const QString& path, const QString& context);

}  // namespace pellumar::storage::SealedAudioFile
