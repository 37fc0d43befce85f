#include "pellumar/storage/audioexport/AudioArchiveExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <cstdio>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/platform/files/HeldFolder.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "audioexport/ExportZip.h"

namespace pellumar::storage::AudioArchiveExporter {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const QString folderName = QStringLiteral("PellumarAudioHistory");

FileSystemError writeFailed(const QString& what) { return {FileSystemError::Kind::writeFailed, what}; }

QString upperUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString utcText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

const QString workPrefix = QStringLiteral("PellumarAudioExport-");
const QString markerSuffix = QStringLiteral(".folder");

// Removes the work folder and the note that names it when the export ends, however it ends. The
// folder is held while the export runs, so another process's launch sweep leaves it alone.
struct WorkFolder {
  std::unique_ptr<platform::HeldFolder> folder;
  QString marker;
  ~WorkFolder() {
    folder.reset();
    if (!marker.isEmpty()) (void)QFile::remove(marker);
  }
};

// A path named like an export's work folder; whether it is ours, real and unheld is the sweep's
// to judge.
bool isWorkFolderName(const QString& path) {
  const QFileInfo info(path);
  return info.isAbsolute() && info.fileName().startsWith(QLatin1Char('.') + workPrefix);
}

Status<AudioArchiveExportFailure> makePrivateFolder(const QString& path) {
  if (!QDir().mkpath(path) || !QFile::setPermissions(path, ownerOnlyFolder)) {
    return unexpected(VaultError(writeFailed(QStringLiteral("Could not create the export folder %1.").arg(path))));
  }
  return Done{};
}

Status<AudioArchiveExportFailure> writePrivate(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile) || file.write(bytes) != bytes.size()) {
    return unexpected(VaultError(writeFailed(QStringLiteral("Could not write %1.").arg(path))));
  }
  return Done{};
}

// Local time, so the names read as the user remembers the recordings; a second already taken
// gets the id's start, and, should that be taken too, a counter.
QString uniqueName(const AudioArchiveRecord& record, QSet<QString>& used) {
  const QString stamp = QLocale::c().toString(record.startedAt.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
  QString name = stamp + QStringLiteral(".wav");
  if (used.contains(name)) {
    const QString suffixed = stamp + QLatin1Char('-') + record.id.toString(QUuid::WithoutBraces).left(8).toLower();
    name = suffixed + QStringLiteral(".wav");
    for (int counter = 2; used.contains(name); ++counter) {
      name = suffixed + QLatin1Char('-') + QString::number(counter) + QStringLiteral(".wav");
    }
  }
  used.insert(name);
  return name;
}

Expected<QJsonArray, AudioArchiveExportFailure> stage(const std::vector<AudioArchiveRecord>& records,
                                                      const AudioArchiveExportOptions& options,
                                                      const QString& stagingFolder, const AudioProvider& audioData,
                                                      const TranscriptProvider& transcriptProvider) {
  QSet<QString> used;
  QJsonArray entries;
  for (const AudioArchiveRecord& record : records) {
    if (!QFileInfo(record.audioPath).isFile()) return unexpected(AudioArchiveExportError::missingAudio(record.id));
    const QString name = uniqueName(record, used);
    // The file at the stored path is sealed: only the store can open it. A recording it cannot
    // open is missing, never shipped as ciphertext.
    if (!audioData) return unexpected(AudioArchiveExportError::missingAudio(record.id));
    auto audio = audioData(record.id);
    if (!audio) return unexpected(audio.error());
    if (!*audio) return unexpected(AudioArchiveExportError::missingAudio(record.id));
    if (auto written = writePrivate(stagingFolder + QLatin1Char('/') + name, **audio); !written) return unexpected(written.error());

    QJsonObject entry{
        {QStringLiteral("category"), toString(record.category)},
        {QStringLiteral("durationSeconds"), record.durationSeconds},
        {QStringLiteral("fileName"), name},
        {QStringLiteral("fileSizeBytes"), record.fileSize},
        {QStringLiteral("language"), record.language},
        {QStringLiteral("modelID"), record.modelID},
        {QStringLiteral("startedAt"), utcText(record.startedAt)},
    };
    if (record.targetAppName) entry.insert(QStringLiteral("targetAppName"), *record.targetAppName);
    if (options.includeTranscripts && transcriptProvider) {
      if (auto transcript = transcriptProvider(record.dictationID))
        entry.insert(QStringLiteral("transcript"), *transcript);
    }
    entries.append(entry);
  }
  return entries;
}

Status<AudioArchiveExportFailure> writeManifest(const QJsonArray& entries, const AudioArchiveExportOptions& options,
                                                const QString& stagingFolder, const QDateTime& now) {
  // A JSON object keeps its keys sorted, which is the order the manifest promises.
  const QJsonObject manifest{
      {QStringLiteral("generatedAt"), utcText(now)},
      {QStringLiteral("includesTranscripts"), options.includeTranscripts},
      {QStringLiteral("recordingCount"), entries.size()},
      {QStringLiteral("recordings"), entries},
  };
  // Slashes are escaped the way readers of earlier exports saw them; a slash only ever occurs
  // inside a string, so the replacement cannot touch the structure.
  const QByteArray json = QJsonDocument(manifest).toJson(QJsonDocument::Indented).replace("/", "\\/");
  if (!writeFileAtomically(stagingFolder + QStringLiteral("/manifest.json"), json, ownerOnlyFile)) {
    return unexpected(VaultError(writeFailed(QStringLiteral("Could not write the export's manifest."))));
  }
  return Done{};
}

// The zip was written in the destination's own folder: a rename puts it in place, so the
// destination either keeps the old file or holds the whole new one.
Status<AudioArchiveExportFailure> replaceFile(const QString& source, const QString& destination) {
  if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0) return Done{};
  return unexpected(AudioArchiveExportError::archiveFailed(QStringLiteral("Could not replace %1.").arg(destination)));
}

}  // namespace

Environment defaultEnvironment() {
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QFileInfo(runtime).isDir()) runtime = QDir::tempPath();
  return Environment{runtime, [] { return QDateTime::currentDateTimeUtc(); }};
}

int sweepLeftovers(const QString& temporaryDirectory) {
  int removed = 0;
  const QDir folder(temporaryDirectory);
  for (const QFileInfo& found : folder.entryInfoList({workPrefix + QLatin1Char('*')}, QDir::AllEntries | QDir::System)) {
    if (found.isSymLink()) {
      (void)QFile::remove(found.absoluteFilePath());
    } else if (found.isDir()) {
      // An earlier version staged its exports here.
      if (platform::HeldFolder::removeIfUnheld(found.absoluteFilePath())) ++removed;
    } else if (found.fileName().endsWith(markerSuffix)) {
      // The folder may be /tmp: only a small regular file is a note, and a FIFO anyone left under
      // a note's name is dropped without a wait.
      QString work;
      if (const auto note = readBoundedRegularFile(found.absoluteFilePath(), 4096)) work = QFile::decodeName(*note);
      if (isWorkFolderName(work) && platform::HeldFolder::removeIfUnheld(work)) ++removed;
      // The note stays while its folder does: an export under way in another process removes both.
      const QFileInfo left(work);
      if (!isWorkFolderName(work) || !left.isDir() || left.isSymLink()) (void)QFile::remove(found.absoluteFilePath());
    }
  }
  return removed;
}

Expected<std::optional<QByteArray>, VaultError> openedOrNothing(Expected<QByteArray, VaultError> opened) {
  if (opened) return std::optional<QByteArray>(std::move(*opened));
  const VaultError& error = opened.error();
  if (std::holds_alternative<CipherError>(error) || std::holds_alternative<FileSystemError>(error)) {
    return std::optional<QByteArray>();
  }
  if (const auto* store = std::get_if<DictationVaultError>(&error);
      store && (store->kind == DictationVaultError::Kind::invalidRecord ||
                store->kind == DictationVaultError::Kind::missingRecord)) {
    return std::optional<QByteArray>();
  }
  return unexpected(error);
}

Status<AudioArchiveExportFailure> exportArchive(const std::vector<AudioArchiveRecord>& records,
                                                const AudioArchiveExportOptions& options, const QString& destination,
                                                const AudioProvider& audioData,
                                                const TranscriptProvider& transcriptProvider,
                                                const Environment& environment) {
  if (records.empty()) return unexpected(AudioArchiveExportError::noRecords());
  // The opened recordings and the zip are written on the destination's file system, in a hidden
  // private folder beside it: the temporary folder is often memory, and too small for twice the
  // selection. A note in the temporary folder names the work folder, so that the next launch
  // removes what an export that was killed left in the clear.
  const QString id = upperUuid();
  const QString work = QFileInfo(destination).absolutePath() + QStringLiteral("/.") + workPrefix + id;
  const QString staging = work + QLatin1Char('/') + folderName;
  const QString marker = QDir(environment.temporaryDirectory).filePath(workPrefix + id + markerSuffix);
  if (auto noted = writePrivate(marker, QFile::encodeName(work)); !noted) return noted;
  WorkFolder cleanup{nullptr, marker};
  auto held = platform::HeldFolder::make(work);
  if (!held) {
    return unexpected(VaultError(writeFailed(
        QStringLiteral("Could not create the export folder %1: %2").arg(work, held.error().message))));
  }
  cleanup.folder = std::move(*held);
  if (auto made = makePrivateFolder(staging); !made) return made;

  auto entries = stage(records, options, staging, audioData, transcriptProvider);
  if (!entries) return unexpected(entries.error());
  const QDateTime now = environment.now ? environment.now() : QDateTime::currentDateTimeUtc();
  if (auto written = writeManifest(*entries, options, staging, now); !written) return written;

  QStringList names;
  for (const auto& entry : *entries) names << entry.toObject().value(QStringLiteral("fileName")).toString();
  names << QStringLiteral("manifest.json");
  const QString zipPath = work + QStringLiteral("/export.zip");
  if (auto zipped = ExportZip::write(staging, folderName, names, zipPath); !zipped) {
    return unexpected(AudioArchiveExportError::archiveFailed(zipped.error()));
  }
  return replaceFile(zipPath, destination);
}

}  // namespace pellumar::storage::AudioArchiveExporter
