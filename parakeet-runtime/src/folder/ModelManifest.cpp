#include "pellumar/parakeetruntime/folder/ModelManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/base/FolderFileReplace.h"

namespace pellumar::parakeetruntime::ModelManifest {

namespace modelmanifest {

bool staysInside(const QString& path) {
  if (path.startsWith(u'/')) return false;
  const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
  return !components.contains(QStringLiteral(".."));
}

QString joined(const QString& directory, const QString& path) {
  return directory.endsWith(u'/') ? directory + path : directory + u'/' + path;
}

// Far above the fingerprint of any model's manifest.
constexpr qint64 largestMarkerBytes = 1024 * 1024;

QByteArray fingerprint(const Manifest& files, const QString& directory, const QString& configSha256) {
  QString text = QStringLiteral("config.json\t") + configSha256 + u'\n';
  for (const auto& [path, digest] : files) {
    text += path + u'\t' + digest + u'\t' + fileIdentity(joined(directory, path)).value_or(QStringLiteral("missing")) + u'\n';
  }
  return text.toUtf8();
}

}  // namespace modelmanifest

std::optional<QString> fileIdentity(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
      .arg(static_cast<qulonglong>(info.st_dev))
      .arg(static_cast<qulonglong>(info.st_ino))
      .arg(static_cast<qlonglong>(info.st_size))
      .arg(static_cast<qlonglong>(info.st_mtim.tv_sec))
      .arg(static_cast<qlonglong>(info.st_mtim.tv_nsec))
      .arg(static_cast<qlonglong>(info.st_ctim.tv_sec))
      .arg(static_cast<qlonglong>(info.st_ctim.tv_nsec));
}

QString sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString markerName(const QString& directory) {
  const QString resolved = QFileInfo(directory).canonicalFilePath();
  const QString path = resolved.isEmpty() ? QFileInfo(directory).absoluteFilePath() : resolved;
  const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
  return QStringLiteral("verified-") + QString::fromLatin1(digest.left(8).toHex());
}

Status<ParakeetFailure> verify(const Manifest& files, const QString& directory, const QString& cache,
                               const QString& configSha256) {
  for (const auto& [path, digest] : files) {
    if (!modelmanifest::staysInside(path) || digest.size() != 64) {
      return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Invalid model manifest path or checksum"))));
    }
  }
  const QByteArray expected = modelmanifest::fingerprint(files, directory, configSha256);
  const QString name = markerName(directory);
  // Only a regular file the size of a fingerprint is a marker: a FIFO or a device another process
  // left under its name is never waited on or read without end, and counts as no marker.
  if (const auto marker = readBoundedRegularFile(modelmanifest::joined(cache, name), modelmanifest::largestMarkerBytes);
      marker && *marker == expected) {
    return Done{};
  }
  for (const auto& [path, digest] : files) {
    auto actual = FileDigest::sha256Hex(modelmanifest::joined(directory, path), hashChunkBytes);
    if (!actual) return unexpected(ParakeetFailure(actual.error()));
    if (actual.value() != digest) {
      return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Checksum mismatch: ") + path)));
    }
  }
  // Neither failure matters: without a marker the next check hashes again.
  // The marker replaces whatever has its name, a link out of the cache included, rather than
  // writing through it.
  if (QDir().mkpath(cache)) (void)replaceFileInFolder(cache, name, expected);
  return Done{};
}

}  // namespace pellumar::parakeetruntime::ModelManifest
