#include "pellumar/core/catalog/ModelArtifactVerifier.h"

#include <QCoreApplication>

#include "pellumar/core/base/FileDigest.h"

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
    QString path = folder;
    if (!path.endsWith(u'/')) path += u'/';
    auto checked = verify(path + file.name, file.sha256, file.sizeBytes);
    if (!checked) return checked;
  }
  return Done{};
}

}  // namespace pellumar::ModelArtifactVerifier
