#include "pellumar/core/catalog/ModelArtifactVerifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

}  // namespace pellumar::ModelArtifactVerifier
