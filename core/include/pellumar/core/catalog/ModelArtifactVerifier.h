#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <variant>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::VerifiedModelCatalog {
class VerificationCache;
}

// Checks model files already on disk against their pinned size and SHA-256 before an engine loads
// them. Without a cache every call looks at the files afresh; with one, a file whose identity
// (size, modification and status-change times, inode) is unchanged since it verified is not read again.
namespace pellumar::ModelArtifactVerifier {

enum class VerificationError { invalidArtifact };

// "The installed model failed integrity verification. Download it again in Models."
QString description(VerificationError error);

// A file of the wrong kind, size or digest, or the file system's own error when the file could not
// be examined or read.
using Failure = std::variant<VerificationError, FileSystemError>;

// The user-facing text of either kind of failure.
QString description(const Failure& failure);

// One file of a model bundle: a path relative to the bundle folder, which may contain "/".
struct BundleFile {
  QString name;
  QString sha256;
  qint64 sizeBytes = 0;
  friend bool operator==(const BundleFile&, const BundleFile&) = default;
};

// Regular file, exact size, then the digest compared as exact text. A digest that is not 64
// lower-case hexadecimal digits (an entry not yet pinned) can match nothing and fails without
// reading the file.
Status<Failure> verify(const QString& path, const QString& sha256, qint64 sizeBytes);

// verify() for each file in order; the first failure ends the check. An empty list passes.
Status<Failure> verifyBundle(const QString& folder, const std::vector<BundleFile>& files);

// verify() with its verdict kept in `remembered` (and its record of earlier runs), keyed by the
// file's identity: an untouched file that verified before is confirmed from its attributes alone,
// so a model is hashed once, not at every load or start. A file that changes while it is read is
// answered but not remembered.
Status<Failure> verify(const QString& path, const QString& sha256, qint64 sizeBytes,
                       VerifiedModelCatalog::VerificationCache& remembered);
Status<Failure> verifyBundle(const QString& folder, const std::vector<BundleFile>& files,
                             VerifiedModelCatalog::VerificationCache& remembered);

// The contents of one pinned file for a reader to parse, read once through one descriptor: the bytes
// returned are the bytes whose size and digest were checked, so a file swapped or rewritten after
// an earlier check is never parsed unchecked. A file whose descriptor does not have the pinned size
// (one grown past its pin among them) is refused before a byte is read. Where `remembered` (or its
// record of earlier runs) already holds this very file right by the descriptor's identity, that
// verdict stands as it does for verify() and the bytes are not hashed again, unless the file changed
// while it was read.
Expected<QByteArray, Failure> readVerified(const QString& path, const QString& sha256, qint64 sizeBytes,
                                           VerifiedModelCatalog::VerificationCache& remembered);

// readVerified() of the file of `files` named `name`, inside `folder`. A name the list does not
// pin fails as an invalid artifact: there is nothing to hold its bytes against.
Expected<QByteArray, Failure> readBundleFile(const QString& folder, const std::vector<BundleFile>& files,
                                             const QString& name, VerifiedModelCatalog::VerificationCache& remembered);

}  // namespace pellumar::ModelArtifactVerifier
