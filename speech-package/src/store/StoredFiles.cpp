#include "store/StoredFiles.h"

#include <QFile>
#include <QFileInfo>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/tidewright/store/ModelStore.h"

namespace pellumar::TidewrightAudio::StoredFiles {

namespace storedfiles {

QString markerPath(const QString& folder) { return folder + u'/' + QLatin1String(ModelStore::markerName); }

}  // namespace storedfiles

std::optional<qint64> sizeOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  return info.size();
}

Expected<bool, FileSystemError> isIntact(const QString& path, const AsrModel::File& file) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() != file.size) return false;
  auto digest = VerifiedModelCatalog::sha256Hex(path);
  if (!digest) return unexpected(digest.error());
  return *digest == file.sha256;
}

bool isContainedPath(const QString& path) {
  if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\')) return false;
  for (const QString& piece : path.split(u'/')) {
    if (piece.isEmpty() || piece == QStringLiteral(".") || piece == QStringLiteral("..")) return false;
  }
  return true;
}

std::optional<QString> readMarker(const QString& folder) {
  QFile marker(storedfiles::markerPath(folder));
  if (!marker.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(marker.readAll());
}

Status<FileSystemError> writeMarker(const QString& folder, const QString& revision) {
  return writeFileAtomically(storedfiles::markerPath(folder), revision.toUtf8(),
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void deleteMarker(const QString& folder) { QFile::remove(storedfiles::markerPath(folder)); }

}  // namespace pellumar::TidewrightAudio::StoredFiles
