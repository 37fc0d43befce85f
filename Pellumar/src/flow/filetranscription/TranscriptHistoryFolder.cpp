#include "flow/filetranscription/TranscriptHistoryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/AppPaths.h"

namespace pellumar::app::TranscriptHistoryFolder {
namespace {

// Far above the file of the longest recording's transcript, and a bound on what one entry can
// make the reader hold.
constexpr qint64 largestEntryBytes = 256LL * 1024 * 1024;

// Entries are exactly "*.json": a ".JSON" file is someone else's and is neither read nor erased.
QStringList entryFiles(const QString& folder) {
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
    if (QFileInfo(name).suffix() == QStringLiteral("json")) files << QDir(folder).filePath(name);
  }
  return files;
}

}  // namespace

std::optional<QString> make(const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  const auto root = RuntimeIdentity::applicationSupportRoot(locations, policy);
  if (!root) return std::nullopt;
  const QString folder = QDir(*root).filePath(QStringLiteral("Transcripts"));
  if (!platform::AppPaths::ensurePrivateDirectory(folder)) return std::nullopt;
  return folder;
}

QString fileName(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json"); }

std::vector<LoadedEntry> read(const QString& folder) {
  std::vector<LoadedEntry> entries;
  for (const QString& path : entryFiles(folder)) {
    // Another process may have left a FIFO, a device or a link to one under an entry's name: only
    // a regular file within the bound is read, and nothing is waited on.
    const auto bytes = readBoundedRegularFile(path, largestEntryBytes);
    if (!bytes) continue;
    auto saved = SavedTranscriptJson::decode(*bytes);
    if (saved) entries.push_back({std::move(*saved), path});
  }
  return entries;
}

Expected<QString, QString> write(const SavedTranscript& saved, const QString& folder) {
  const QString path = QDir(folder).filePath(fileName(saved.id()));
  const auto written =
      writeFileAtomically(path, SavedTranscriptJson::encode(saved), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!written) return unexpected(written.error().message);
  return path;
}

void removeAllEntries(const QString& folder) {
  for (const QString& path : entryFiles(folder)) QFile::remove(path);
}

}  // namespace pellumar::app::TranscriptHistoryFolder
