/*
 * Keeps files derived from a model on disk, one folder per entry, so that a later run can use them
 * again. resolve returns an entry whose files still match its record; otherwise the caller's
 * derivation fills a staging folder, the record is added there, and a rename puts the folder in
 * place, so a half-made entry does not appear under its final name. The static methods give the
 * short texts that tell one model file or build from another.
 */
#include "pellumar/parakeetruntime/cache/DerivedWeightsCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <openssl/evp.h>
#include <sys/mman.h>

#include "pellumar/core/base/BoundedFileRead.h"

#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"

namespace pellumar::parakeetruntime {

namespace derivedcache {

ParakeetFailure fileFailure(FileSystemError::Kind kind, const QString& message) {
  return ParakeetFailure(FileSystemError{kind, message});
}

// SHA-256 over pieces fed in order; finished as lower-case hex, all of it or its first bytes.
class Digest {
 public:
  Digest() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
  ~Digest() { EVP_MD_CTX_free(context_); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void feed(const void* data, size_t size) { EVP_DigestUpdate(context_, data, size); }
  void feed(const QByteArray& bytes) { feed(bytes.constData(), static_cast<size_t>(bytes.size())); }
  // Ends one field before the next, so that "ab" then "c" does not hash like "a" then "bc".
  void zero() { feed("\0", 1); }
  // Finishes the hash, so nothing can be fed afterwards. Each byte becomes two characters: hex(8)
  // gives 16, the default 64.
  QString hex(int bytes = 32) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, out, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), std::min<int>(bytes, static_cast<int>(length))).toHex());
  }

 private:
  EVP_MD_CTX* context_;
};

// Feeds the whole file, mapped rather than copied; false when it cannot be read or is not a
// regular file. The open does not wait, so a FIFO another process left in the cache is refused at
// once instead of holding the load for a writer.
bool feedFile(Digest& digest, const QString& path, qint64* size = nullptr) {
  const auto file = openRegularFile(path);
  if (!file) return false;
  const qint64 bytes = file->sizeBytes;
  if (size) *size = bytes;
  // mmap refuses a length of zero, so an empty file succeeds here with nothing fed.
  if (bytes == 0) return true;
  void* mapped = ::mmap(nullptr, static_cast<size_t>(bytes), PROT_READ, MAP_PRIVATE, file->descriptor.get(), 0);
  if (mapped == MAP_FAILED) return false;
  digest.feed(mapped, static_cast<size_t>(bytes));
  ::munmap(mapped, static_cast<size_t>(bytes));
  return true;
}

// The record lists a handful of files; anything larger is not one of ours.
constexpr qint64 largestRecordBytes = 1024 * 1024;

std::optional<QString> fileDigest(const QString& path) {
  Digest digest;
  if (!feedFile(digest, path)) return std::nullopt;
  return digest.hex();
}

// The record of every file in the folder: its size and SHA-256.
bool writeRecord(const QString& folder) {
  QJsonObject files;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
    // The record cannot hold its own digest: writing it in would change the file.
    if (info.fileName() == DerivedWeightsCache::recordName) continue;
    const auto digest = fileDigest(info.filePath());
    if (!digest) return false;
    files.insert(info.fileName(), QJsonObject{{"size", info.size()}, {"sha256", *digest}});
  }
  QFile record(QDir(folder).filePath(DerivedWeightsCache::recordName));
  const QByteArray bytes = QJsonDocument(QJsonObject{{"files", files}}).toJson();
  return record.open(QIODevice::WriteOnly | QIODevice::Truncate) && record.write(bytes) == bytes.size() && record.flush();
}

// Removes the folder when it still exists, whatever happens to the call that made it.
class StagingFolder {
 public:
  explicit StagingFolder(QString path) : path_(std::move(path)) {}
  ~StagingFolder() {
    // After a successful rename the path is gone and nothing is removed; on an early return from
    // resolve the folder goes with its contents.
    if (QFileInfo::exists(path_)) QDir(path_).removeRecursively();
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const QString& path() const { return path_; }

 private:
  QString path_;
};

// Callback for dl_iterate_phdr, which stops at the first nonzero return: both returns give 1, so
// only the program is looked at. The text stays as it was when no build id is found.
int collectBuildId(dl_phdr_info* info, size_t, void* out) {
  auto* id = static_cast<QString*>(out);
  // The first object listed is the program itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
    const unsigned char* end = at + header.p_memsz;
    // Each note is a header, a name and a descriptor, the last two padded to four bytes: a length
    // of 5 takes up 8. The name "GNU" counts its terminating zero, hence 4.
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const unsigned char* name = at + sizeof note;
      const unsigned char* descriptor = name + ((note.n_namesz + 3u) & ~3u);
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
          descriptor + note.n_descsz <= end) {
        *id = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(descriptor), static_cast<qsizetype>(note.n_descsz)).toHex());
        return 1;
      }
      at = descriptor + ((note.n_descsz + 3u) & ~3u);
    }
  }
  return 1;
}

// A version text as it may stand in a folder name.
QString folderSafe(QString text) {
  for (QChar& c : text) {
    // isLetterOrNumber also accepts letters outside ASCII, hence the second test. Hyphens are
    // replaced too: "1.2-rc" becomes "1.2_rc".
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_') c = u'_';
  }
  return text.isEmpty() ? QStringLiteral("unknown") : text;
}

}  // namespace derivedcache

// Clears staging folders whose process ended before removing them. Newer ones stay, since another
// process may still be deriving into them.
DerivedWeightsCache::DerivedWeightsCache(QString folder) : folder_(std::move(folder)) {
  const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-abandonedStagingSeconds);
  const QFileInfoList entries =
      QDir(folder_).entryInfoList({stagingPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& staging : entries) {
    if (staging.lastModified().toUTC() < oldest) QDir(staging.filePath()).removeRecursively();
  }
}

// Checks every file the record lists; files it does not list go unnoticed. A record that is
// missing, too large, not valid JSON or without files fails the entry.
bool DerivedWeightsCache::entryHolds(const QString& entryFolder) {
  const auto record = readBoundedRegularFile(QDir(entryFolder).filePath(recordName), derivedcache::largestRecordBytes);
  if (!record) return false;
  const QJsonObject files = QJsonDocument::fromJson(*record).object().value("files").toObject();
  if (files.isEmpty()) return false;
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QJsonObject file = it.value().toObject();
    const QString path = QDir(entryFolder).filePath(it.key());
    // A name with a slash could lead out of the entry's folder. The size is compared before the
    // costly digest, and a missing size reads as -1, which no file has.
    if (it.key().contains(u'/') || QFileInfo(path).size() != file.value("size").toInteger(-1)) return false;
    if (derivedcache::fileDigest(path) != file.value("sha256").toString()) return false;
  }
  return true;
}

// Even a hit reads and hashes all the recorded files. No lock is held: two processes may derive
// the same entry side by side, each in its own staging folder, and the rename decides.
Expected<QString, ParakeetFailure> DerivedWeightsCache::resolve(const Key& key, const Derivation& derive) const {
  using derivedcache::fileFailure;
  const QString entry = QDir(folder_).filePath(key.entryName());
  if (QFileInfo(entry).isDir()) {
    if (entryHolds(entry)) return entry;
    // A damaged entry (a file cut short or changed, a record missing) is never used: made again.
    QDir(entry).removeRecursively();
  }
  if (!QDir().mkpath(folder_)) {
    return unexpected(fileFailure(FileSystemError::Kind::writeFailed, QStringLiteral("The cache folder cannot be created: ") + folder_));
  }
  // Staging lies inside the cache folder because rename works only within one file system. The
  // random name keeps concurrent derivations apart.
  const derivedcache::StagingFolder staging(
      QDir(folder_).filePath(stagingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
  if (!QDir().mkdir(staging.path())) {
    return unexpected(fileFailure(FileSystemError::Kind::writeFailed, QStringLiteral("The staging folder cannot be created: ") + staging.path()));
  }
  auto derived = derive(staging.path());
  if (!derived) return unexpected(derived.error());
  // Written after the derivation so that it covers what derive left directly in the folder;
  // subfolders are not recorded.
  if (!derivedcache::writeRecord(staging.path())) {
    return unexpected(fileFailure(FileSystemError::Kind::writeFailed, QStringLiteral("The cache entry's record cannot be written: ") + staging.path()));
  }
  // rename fails when the target folder is not empty, as when another process got there first.
  // That entry is then checked and used, and the staged copy is dropped on return.
  if (std::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(entry).constData()) != 0 && !entryHolds(entry)) {
    return unexpected(fileFailure(FileSystemError::Kind::writeFailed, QStringLiteral("The cache entry cannot be put in place: ") + entry));
  }
  // The same content derived by another build is of no further use.
  const QString sameContent = key.name + u'-' + key.hash + u'-';
  // The prefix ends in a hyphen so that hash "12" does not match a folder for "123".
  for (const QString& name : QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (name.startsWith(sameContent) && name != key.entryName()) QDir(QDir(folder_).filePath(name)).removeRecursively();
  }
  return entry;
}

QString DerivedWeightsCache::programBuildId() {
  QString id;
  dl_iterate_phdr(derivedcache::collectBuildId, &id);
  return id.isEmpty() ? QStringLiteral("unknown") : id;
}

// With derivationVersion 2 and library version "1.2+a" this gives "derivation2-1.2_a".
QString DerivedWeightsCache::currentBuild() {
  return QStringLiteral("derivation%1-").arg(derivationVersion) + derivedcache::folderSafe(ParakeetEncoderModel::libraryVersion());
}

// Works from the two texts alone, without opening the file. The leading word sets this input apart
// from contentHash's, which begins with the file name.
QString DerivedWeightsCache::manifestHash(const QString& fileName, const QString& sha256) {
  derivedcache::Digest digest;
  digest.feed("manifest", 8);
  digest.feed(fileName.toUtf8());
  digest.zero();
  digest.feed(sha256.toUtf8());
  digest.zero();
  return digest.hex(8);
}

// Covers name, size and bytes: a renamed file gets another hash, one moved to another folder keeps
// its own.
Expected<QString, ParakeetFailure> DerivedWeightsCache::contentHash(const QString& path) {
  derivedcache::Digest digest;
  const QFileInfo info(path);
  digest.feed(info.fileName().toUtf8());
  digest.zero();
  digest.feed(QByteArray::number(info.size()));
  digest.zero();
  if (!info.isFile() || !derivedcache::feedFile(digest, path)) {
    return unexpected(derivedcache::fileFailure(FileSystemError::Kind::readFailed, QStringLiteral("The model file cannot be read: ") + path));
  }
  return digest.hex(8);
}

}  // namespace pellumar::parakeetruntime
