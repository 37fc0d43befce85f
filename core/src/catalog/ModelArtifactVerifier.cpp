#include "pellumar/core/catalog/ModelArtifactVerifier.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::ModelArtifactVerifier {

namespace {

bool isDigestText(const QString& text) {
  if (text.size() != 64) return false;
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

// Bundle names come from the compiled-in catalogues, but a name that climbs out of the bundle or
// names the folder itself is still refused rather than followed.
bool staysInsideFolder(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\')) return false;
  for (const QString& piece : name.split(u'/')) {
    if (piece.isEmpty() || piece == u"." || piece == u"..") return false;
  }
  return true;
}

// The name a bundle file's verdict is kept under: its pinned digest and path tell it apart.
const QString bundleFileEntry = QStringLiteral("pinned-bundle-file");

VerifiedModelCatalog::FileIdentity identityOf(const QString& path, const QString& sha256,
                                              const FileDigest::Attributes& attributes) {
  return VerifiedModelCatalog::FileIdentity{bundleFileEntry,
                                            sha256,
                                            QDir::cleanPath(QFileInfo(path).absoluteFilePath()),
                                            attributes.sizeBytes,
                                            attributes.modifiedAtNanoseconds,
                                            attributes.inode,
                                            attributes.device};
}

QString joined(const QString& folder, const QString& name) {
  QString path = folder;
  if (!path.endsWith(u'/')) path += u'/';
  return path + name;
}

FileSystemError systemFailure(const char* what, const QString& path, int error) {
  const auto kind = error == ENOENT ? FileSystemError::Kind::notFound : FileSystemError::Kind::readFailed;
  return FileSystemError{kind, QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error)))};
}

// Closes the descriptor on every way out; nothing was written, so a failed close loses nothing.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

QString description(VerificationError error) {
  switch (error) {
    case VerificationError::invalidArtifact:
      return QCoreApplication::translate(
          "ModelArtifactVerifier", "The installed model failed integrity verification. Download it again in Models.");
  }
  return {};
}

QString description(const Failure& failure) {
  if (const auto* error = std::get_if<VerificationError>(&failure)) return description(*error);
  return std::get<FileSystemError>(failure).message;
}

Status<Failure> verify(const QString& path, const QString& sha256, qint64 sizeBytes) {
  auto attributes = FileDigest::attributes(path);
  if (!attributes) return unexpected(Failure{attributes.error()});
  if (!attributes->isRegularFile) return unexpected(Failure{VerificationError::invalidArtifact});
  if (attributes->sizeBytes != sizeBytes) return unexpected(Failure{VerificationError::invalidArtifact});
  if (!isDigestText(sha256)) return unexpected(Failure{VerificationError::invalidArtifact});
  auto digest = FileDigest::sha256Hex(path);
  if (!digest) return unexpected(Failure{digest.error()});
  if (*digest != sha256) return unexpected(Failure{VerificationError::invalidArtifact});
  return Done{};
}

Status<Failure> verifyBundle(const QString& folder, const std::vector<BundleFile>& files) {
  for (const BundleFile& file : files) {
    if (!staysInsideFolder(file.name)) return unexpected(Failure{VerificationError::invalidArtifact});
    auto checked = verify(joined(folder, file.name), file.sha256, file.sizeBytes);
    if (!checked) return checked;
  }
  return Done{};
}

Status<Failure> verify(const QString& path, const QString& sha256, qint64 sizeBytes,
                       VerifiedModelCatalog::VerificationCache& remembered) {
  const auto invalid = [] { return Status<Failure>(unexpected(Failure{VerificationError::invalidArtifact})); };
  auto before = FileDigest::attributes(path);
  if (!before) return unexpected(Failure{before.error()});
  if (!before->isRegularFile || before->sizeBytes != sizeBytes || !isDigestText(sha256)) return invalid();
  const VerifiedModelCatalog::FileIdentity identity = identityOf(path, sha256, *before);
  VerifiedModelCatalog::VerificationRecord* const record = remembered.record();
  const auto changedAt = before->changedAtNanoseconds;
  // With a record, its status-change time decides too (a rewrite behind a restored modification
  // time is read again); the record keeps its entries in memory once read.
  if (record) {
    if (changedAt && record->confirms(identity, *changedAt)) return Done{};
  } else if (const auto known = remembered.result(identity)) {
    return *known ? Status<Failure>(Done{}) : invalid();
  }
  remembered.noteFileHashed();
  auto checked = verify(path, sha256, sizeBytes);
  // Only a verdict on the file's contents is kept: a read error says nothing of them.
  if (!checked && !std::holds_alternative<VerificationError>(checked.error())) return checked;
  auto after = FileDigest::attributes(path);
  if (after && identityOf(path, sha256, *after) == identity && after->changedAtNanoseconds == changedAt) {
    remembered.store(identity, bool(checked));
    // A record that cannot be written costs the next run one more hash of this file, nothing else.
    if (checked && record && changedAt) (void)record->remember(identity, *changedAt);
  }
  return checked;
}

Status<Failure> verifyBundle(const QString& folder, const std::vector<BundleFile>& files,
                             VerifiedModelCatalog::VerificationCache& remembered) {
  for (const BundleFile& file : files) {
    if (!staysInsideFolder(file.name)) return unexpected(Failure{VerificationError::invalidArtifact});
    auto checked = verify(joined(folder, file.name), file.sha256, file.sizeBytes, remembered);
    if (!checked) return checked;
  }
  return Done{};
}

Expected<QByteArray, Failure> readVerified(const QString& path, const QString& sha256, qint64 sizeBytes,
                                           VerifiedModelCatalog::VerificationCache& remembered) {
  const auto invalid = [] { return Expected<QByteArray, Failure>(unexpected(Failure{VerificationError::invalidArtifact})); };
  if (!isDigestText(sha256) || sizeBytes < 0) return invalid();
  // Non-blocking, so that a FIFO in the file's place neither holds the open nor the read; it is
  // refused by its type just below, and the flag changes nothing for a regular file.
  OpenFile file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return unexpected(Failure{systemFailure("Could not open", path, errno)});
  struct stat opened {};
  if (::fstat(file.fd, &opened) != 0) return unexpected(Failure{systemFailure("Could not read the attributes of", path, errno)});
  const FileDigest::Attributes before = FileDigest::attributesOf(opened);
  if (!before.isRegularFile || before.sizeBytes != sizeBytes) return invalid();

  const VerifiedModelCatalog::FileIdentity identity = identityOf(path, sha256, before);
  VerifiedModelCatalog::VerificationRecord* const record = remembered.record();
  bool known = false;
  if (record) {
    known = before.changedAtNanoseconds && record->confirms(identity, *before.changedAtNanoseconds);
  } else if (const auto verdict = remembered.result(identity)) {
    if (!*verdict) return invalid();
    known = true;
  }

  // One byte past the pin is asked for: a file that grows while it is read is seen to.
  QByteArray bytes(static_cast<qsizetype>(sizeBytes) + 1, Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t count = ::read(file.fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (count < 0) {
      if (errno == EINTR) continue;
      return unexpected(Failure{systemFailure("Could not read", path, errno)});
    }
    if (count == 0) break;
    filled += count;
  }
  if (filled != sizeBytes) return invalid();
  bytes.truncate(filled);

  struct stat after {};
  const bool unchanged = ::fstat(file.fd, &after) == 0 && identityOf(path, sha256, FileDigest::attributesOf(after)) == identity &&
                         FileDigest::attributesOf(after).changedAtNanoseconds == before.changedAtNanoseconds;
  if (known && unchanged) return bytes;

  remembered.noteFileHashed();
  const bool right = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) == sha256;
  // Only a file that held still while it was read has a verdict worth keeping.
  if (unchanged) {
    remembered.store(identity, right);
    if (right && record && before.changedAtNanoseconds) (void)record->remember(identity, *before.changedAtNanoseconds);
  }
  if (!right) return invalid();
  return bytes;
}

Expected<QByteArray, Failure> readBundleFile(const QString& folder, const std::vector<BundleFile>& files,
                                             const QString& name, VerifiedModelCatalog::VerificationCache& remembered) {
  const auto pinned = std::find_if(files.begin(), files.end(), [&](const BundleFile& file) { return file.name == name; });
  if (pinned == files.end() || !staysInsideFolder(name)) return unexpected(Failure{VerificationError::invalidArtifact});
  return readVerified(joined(folder, name), pinned->sha256, pinned->sizeBytes, remembered);
}

}  // namespace pellumar::ModelArtifactVerifier
