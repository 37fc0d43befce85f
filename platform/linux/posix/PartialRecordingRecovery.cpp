/*
 * Turns recordings left under a partial name by a writer that died into playable WAV files, or
 * deletes them on request. Both entry points list a folder, keep the names that fit the partial
 * pattern and pass each through the same open-and-lock test, so a recording still in progress is
 * left alone. Recovery then works in place: it cuts the file to whole frames, rewrites the sizes
 * in the header, flushes, and only then renames. The lock lasts as long as the descriptor, which
 * covers the rename or unlink too.
 */
#include "pellumar/platform/audio/PartialRecordingRecovery.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(recoveryLog, "RecordingRecovery")

namespace pellumar {

namespace {

// The layout WavFileWriter writes: RIFF, an 18-byte fmt chunk of mono 32-bit float, fact, data.
constexpr int headerSize = 58;
constexpr int bytesPerFrame = 4;
// Three header fields depend on the length of the recording, and recovery rewrites them in place.
// The RIFF size leaves out its own first 8 bytes, so it is 50 plus the data bytes.
constexpr int riffSizeOffset = 4;
constexpr int factFramesOffset = 46;
constexpr int dataSizeOffset = 54;

// WAV numbers are little-endian, so the highest byte is taken first: 12 00 00 00 in hex reads as
// 18. The cast to unsigned keeps a byte of 0x80 or more from spreading its sign bit over the rest.
std::uint32_t get32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(at[i]);
  return value;
}

void put32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Needs all 58 header bytes. The word at 20 holds two 16-bit fields, format 3 (float) in the low
// half and one channel in the high half. The length fields are not compared, since a killed writer
// may have left them out of date.
bool isWriterHeader(const char* header) {
  return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVEfmt ", 8) == 0 && get32(header + 16) == 18 &&
         get32(header + 20) == (3u | (1u << 16)) && std::memcmp(header + 38, "fact", 4) == 0 &&
         std::memcmp(header + 50, "data", 4) == 0;
}

bool writeAt(int fd, std::uint32_t value, off_t offset) {
  char bytes[4];
  put32(bytes, value);
  return ::pwrite(fd, bytes, 4, offset) == 4;
}

// Gives the file a name that no other file has: the recording's own when free, else a numbered one.
QString moveToFreeName(const QString& folder, const QString& name, const QByteArray& from) {
  // For "take.wav" the names tried are "take.wav", "take-recovered-1.wav" and so on up to 999. An
  // empty result means that none could be had.
  const QString stem = name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive) ? name.chopped(4) : name;
  for (int n = 0; n < 1000; ++n) {
    const QString candidate =
        folder + u'/' + (n == 0 ? name : QStringLiteral("%1-recovered-%2.wav").arg(stem).arg(n));
    const QByteArray to = QFile::encodeName(candidate);
    // Never over an existing file: renameat2 refuses, and link() where the file system lacks it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return candidate;
    if (errno == EEXIST) continue;
    // These two errors say that the flag or the call is not supported here, so link() gets its
    // turn. Any other error would meet the next name as well, and ends the search.
    if (errno != EINVAL && errno != ENOSYS) return {};
    if (::link(from.constData(), to.constData()) == 0) {
      ::unlink(from.constData());
      return candidate;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// Owns the descriptor and with it the flock, which goes when the descriptor is closed. A copy
// would close the same number twice, hence no copying.
struct FileCloser {
  int fd = -1;
  FileCloser() = default;
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens and locks a partial file that is ours and whose writer is gone; false for a live
// recording (its writer holds the lock), a link, another user's file or one moved meanwhile.
bool openAbandoned(const QByteArray& native, FileCloser& file, struct stat& opened) {
  // O_NOFOLLOW makes a link fail here. O_NONBLOCK and O_NOCTTY keep a device under this name from
  // stalling the open or becoming the controlling terminal before fstat turns it away.
  file.fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) return false;
  if (::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::getuid()) return false;
  // LOCK_NB returns at once for a live recording instead of waiting until it ends.
  if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) return false;
  // Another recovery may have moved it between our open and our lock.
  struct stat named {};
  // The name must still lead to the inode that was locked; otherwise the later rename or unlink,
  // which go by name, would hit a different file.
  return ::lstat(native.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
}

// Group 1 is the name the recording was meant to get, "take.wav" in "take.wav.partial-<uuid>". The
// hex digits must be lower case.
const QRegularExpression& partialNamePattern() {
  static const QRegularExpression pattern(
      QStringLiteral("^(.+)\\.partial-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  return pattern;
}

// The rename comes last, so a file seen under its final name has already been repaired and
// flushed. After a failed repair or rename the partial name stays, and a later pass can try again.
std::optional<RecoveredRecording> recoverOne(const QString& folder, const QString& partialName, const QString& name) {
  const QString partial = folder + u'/' + partialName;
  const QByteArray native = QFile::encodeName(partial);
  FileCloser closer;
  struct stat opened {};
  if (!openAbandoned(native, closer, opened)) return std::nullopt;
  const int fd = closer.fd;

  char header[headerSize];
  const bool hasHeader = opened.st_size >= headerSize && ::pread(fd, header, headerSize, 0) == headerSize;
  if (hasHeader && !isWriterHeader(header)) {
    qCWarning(recoveryLog, "Left %s alone: it is not a recording of ours", qUtf8Printable(partial));
    return std::nullopt;
  }
  // A file of 1003 bytes has 945 after the header: 236 whole frames and one stray byte. It is cut
  // to 1002 bytes, with 944 as data size, 236 as frame count and 994 as RIFF size.
  const long long frames = hasHeader ? (static_cast<long long>(opened.st_size) - headerSize) / bytesPerFrame : 0;
  if (frames == 0) {
    // Killed before the first samples: there is nothing to keep.
    ::unlink(native.constData());
    return std::nullopt;
  }
  const auto dataBytes = static_cast<std::uint32_t>(frames * bytesPerFrame);
  // A frame cut short by the kill is dropped; the sizes are those of the whole frames before it.
  if (::ftruncate(fd, headerSize + static_cast<off_t>(dataBytes)) != 0 ||
      !writeAt(fd, static_cast<std::uint32_t>(headerSize - 8) + dataBytes, riffSizeOffset) ||
      !writeAt(fd, static_cast<std::uint32_t>(frames), factFramesOffset) || !writeAt(fd, dataBytes, dataSizeOffset) ||
      ::fsync(fd) != 0) {
    qCWarning(recoveryLog, "Could not repair %s: %s", qUtf8Printable(partial), std::strerror(errno));
    return std::nullopt;
  }
  const QString recovered = moveToFreeName(folder, name, native);
  if (recovered.isEmpty()) {
    qCWarning(recoveryLog, "Repaired %s but could not give it a name of its own: %s", qUtf8Printable(partial),
              std::strerror(errno));
    return std::nullopt;
  }
  qCInfo(recoveryLog, "Recovered %lld frames of an unfinished recording as %s", frames, qUtf8Printable(recovered));
  return RecoveredRecording{partial, recovered, frames};
}

}  // namespace

std::vector<RecoveredRecording> recoverPartialRecordings(const QString& folder) {
  const QRegularExpression& partialName = partialNamePattern();
  std::vector<RecoveredRecording> recovered;
  const QString clean = QDir::cleanPath(folder);
  // The wildcard is only a first sieve; the pattern below decides. Hidden is needed for recordings
  // whose name begins with a dot.
  const QStringList names = QDir(clean).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::System | QDir::Hidden);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = partialName.match(name);
    if (!match.hasMatch()) continue;
    if (auto one = recoverOne(clean, name, match.captured(1))) recovered.push_back(std::move(*one));
  }
  return recovered;
}

// Deletes without looking at the content, so samples that could be recovered go too. An empty name
// means the partial files of every recording in the folder.
std::vector<QString> removeAbandonedPartialRecordings(const QString& folder, const QString& name) {
  std::vector<QString> removed;
  const QString clean = QDir::cleanPath(folder);
  const QString filter = (name.isEmpty() ? QStringLiteral("*") : name) + QStringLiteral(".partial-*");
  const QStringList names = QDir(clean).entryList({filter}, QDir::Files | QDir::System | QDir::Hidden);
  for (const QString& partialName : names) {
    const QRegularExpressionMatch match = partialNamePattern().match(partialName);
    // The name went into a wildcard filter, where "take*.wav" would also list the files of
    // "take2.wav"; the exact comparison leaves those out.
    if (!match.hasMatch() || (!name.isEmpty() && match.captured(1) != name)) continue;
    const QString partial = clean + u'/' + partialName;
    const QByteArray native = QFile::encodeName(partial);
    FileCloser closer;
    struct stat opened {};
    if (!openAbandoned(native, closer, opened)) continue;
    if (::unlink(native.constData()) == 0) removed.push_back(partial);
  }
  return removed;
}

}  // namespace pellumar
