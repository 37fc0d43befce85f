#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// The fixed catalogue of Whisper model files, the shared models folder, and the checks of a file
// on disk against its pinned size and SHA-256. Every function may be called from any thread; the
// file checks block for as long as reading takes, so keep them off the main thread.
namespace pellumar::VerifiedModelCatalog {

// The public model hub every catalogue file is downloaded from.
inline const QString hubBaseURL = QStringLiteral("https://huggingface.co");
inline const QString hubHost = QUrl(hubBaseURL).host();

// whisper.cpp's own conversions.
inline const QString sourceRepository = hubBaseURL + QStringLiteral("/ggerganov/whisper.cpp");
inline const QString sourceRevision = QStringLiteral("5359861c739e955e79d9a303bcbc70fb988958b1");
// Distil-Whisper large-v3.
inline const QString distilModelRepository = hubBaseURL + QStringLiteral("/distil-whisper/distil-large-v3-ggml");
inline const QString distilModelRevision = QStringLiteral("0d78dd96ed9fc152325f63b53788fec3b43de031");
// Our Hinglish conversions. No published revision is known for them yet.
inline const QString primeModelRepository = hubBaseURL + QStringLiteral("/pellumar/pellumar-hinglish-prime-ggml");
inline const QString primeModelRevision = notYetPinned;
inline const QString convertedModelRepository = hubBaseURL + QStringLiteral("/pellumar/pellumar-hinglish-apex-ggml");
inline const QString convertedModelRevision = notYetPinned;

// Built once on first use and never changed.
const std::vector<VerifiedModel>& models();
const std::vector<VerifiedModel>& retiredModels();
// models() followed by retiredModels().
const std::vector<VerifiedModel>& allModels();

// Exact, case-sensitive lookups over allModels().
std::optional<VerifiedModel> model(const QString& id);
std::optional<VerifiedModel> modelWithFilename(const QString& filename);
bool isRetired(const VerifiedModel& model);

// <Application Support>/<models folder name of the identity>/Models, beside the application-support
// root rather than inside it. Application Support itself is created when missing; the two folders
// below it are left to the writers of model files. Without a policy the production identity is
// used: the running bundle read with no allowed test identifiers always resolves to production.
Expected<QString, FileSystemError> modelsDirectory(const FileLocations& locations,
                                                   const std::optional<BundleIdentifierPolicy>& policy = std::nullopt);
// modelsDirectory() of the running identity with the model's file name appended.
Expected<QString, FileSystemError> installedURL(const VerifiedModel& model, const FileLocations& locations);

// SHA-256 of the file's contents as 64 lower-case hexadecimal digits, read in 1 MiB chunks so that
// memory stays flat whatever the file's size. Only regular files are read: a FIFO or a device could
// block or never end, so anything else is refused before a byte is read.
Expected<QString, FileSystemError> sha256Hex(const QString& path);

// Regular file, then exact size, then digest. A mismatch, or an entry whose digest is not yet
// pinned, is the verdict false; only a file that cannot be examined or read is an error.
Expected<bool, FileSystemError> verify(const QString& path, const VerifiedModel& model);

// One file as one check saw it. A replaced, rewritten or touched file has a new identity.
struct FileIdentity {
  QString modelID;
  QString expectedSHA256;
  QString path;  // cleaned: "." and ".." resolved
  qint64 sizeBytes = 0;
  std::optional<qint64> modifiedAt;  // content modification time, nanoseconds since the epoch
  std::optional<quint64> fileIdentifier;  // inode
  std::optional<quint64> deviceIdentifier;  // the file system holding that inode
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& identity) const;
};

class VerificationRecord;

// Verdicts remembered by whoever checks files repeatedly (one per transcriber, or one for the
// whole application when its owner hands the same cache around). It only grows, lives in memory
// and is never evicted; its lock is never held while a file is read. Safe from any thread.
// Given a record, it also takes the right verdicts of earlier runs from it and keeps this run's
// there (VerificationRecord.h).
class VerificationCache {
 public:
  VerificationCache() = default;
  explicit VerificationCache(std::shared_ptr<VerificationRecord> record) : record_(std::move(record)) {}

  std::optional<bool> result(const FileIdentity& identity) const;
  void store(const FileIdentity& identity, bool verdict);
  // How many verdicts are remembered.
  std::size_t size() const;
  // The record of earlier runs, or none.
  VerificationRecord* record() const { return record_.get(); }
  // How many files the checks through this cache read for their digest: a check that a kept
  // verdict answered reads none, so this tells a start that hashed from one that did not.
  std::size_t filesHashed() const { return filesHashed_.load(); }
  void noteFileHashed() { ++filesHashed_; }

 private:
  std::shared_ptr<VerificationRecord> record_;
  std::atomic<std::size_t> filesHashed_{0};
  mutable std::mutex lock_;
  std::unordered_map<FileIdentity, bool, FileIdentityHash> entries_;
};

// verify() with the verdict remembered in `cache`, keyed by the file's identity, so that a listing
// re-checks an unchanged file with one attribute read.
Expected<bool, FileSystemError> verifyForListing(const QString& path, const VerifiedModel& model,
                                                 VerificationCache& cache);
// The verdict `cache` (or its record of earlier runs) holds for the file as it is now, read from
// its attributes alone: never its contents, so it answers at once on any thread. None when no
// verdict of this very file is remembered; false for a file that is missing or of another size.
std::optional<bool> rememberedVerdict(const QString& path, const VerifiedModel& model, VerificationCache& cache);
// Remembers the file as it is now as verified: for a file whose digest its writer has just
// checked (a finished download), so that nobody reads it again to learn what is known.
void rememberVerified(const QString& path, const VerifiedModel& model, VerificationCache& cache);

}  // namespace pellumar::VerifiedModelCatalog
