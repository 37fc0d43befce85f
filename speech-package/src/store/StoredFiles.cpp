#include "store/StoredFiles.h"

#include <QFile>
#include <QFileInfo>

#include "pellumar/core/base/FolderFileReplace.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/tidewright/store/ModelStore.h"

namespace pellumar::TidewrightAudio::StoredFiles {

namespace storedfiles {

QString markerPath(const QString& folder) { return folder + u'/' + QLatin1String(ModelStore::markerName); }

// A marker holds one revision; anything longer is not one, and is not read into memory.
constexpr qint64 largestMarkerBytes = 4096;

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
  // Asked on the main thread: a FIFO or a device in the marker's place is refused at once, never
  // waited on or read without end.
  const auto bytes = readBoundedRegularFile(storedfiles::markerPath(folder), storedfiles::largestMarkerBytes);
  if (!bytes) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

Status<FileSystemError> writeMarker(const QString& folder, const QString& revision) {
  // Whatever has the marker's name (a link out of the folder, a FIFO) is replaced, never written
  // through: the marker is the folder's own.
  return replaceFileInFolder(folder, QLatin1String(ModelStore::markerName), revision.toUtf8(), NewFileAccess::ownerOnly);
}

void deleteMarker(const QString& folder) { QFile::remove(storedfiles::markerPath(folder)); }

}  // namespace pellumar::TidewrightAudio::StoredFiles
