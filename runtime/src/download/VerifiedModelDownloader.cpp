/*
 * Fetches one model file, checks it against its pinned size and SHA-256 digest, and installs it
 * under its final name only after both match. The download() overloads end in a thread that runs
 * downloadNow() and answers through a future. The file passes through three places: a temporary
 * file in the downloads folder, a hidden staged file beside the target, and the target itself. A
 * RemoveOnExit guard covers each of the first two, so an early return leaves neither behind.
 */
#include "pellumar/runtime/download/VerifiedModelDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPromise>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

#include "pellumar/platform/network/ModelFileTransfer.h"
#include "pellumar/runtime/download/StaleDownloadSweep.h"
#include "pellumar/core/catalog/ModelDownloadSource.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/files/AppPaths.h"

namespace pellumar {

namespace {

// One hour. Qt applies it to a transfer that moves no bytes, so a slow download that keeps going
// may take longer.
constexpr int requestTimeoutMs = 3'600'000;

// Removes a file on every way out unless released.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(QString path) : path_(std::move(path)) {}
  ~RemoveOnExit() {
    if (!path_.isEmpty()) QFile::remove(path_);
  }
  // An empty path tells the destructor that the file now belongs to someone else.
  void release() { path_.clear(); }

 private:
  QString path_;
};

// A SHA-256 digest is 32 bytes, hence 64 hexadecimal digits. An empty or shortened digest fails
// here, before any request is made.
bool isPinnedDigest(const QString& digest) {
  if (digest.size() != 64) return false;
  for (const QChar c : digest) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

Status<FileSystemError> setMode(const QString& path, mode_t mode) {
  if (::chmod(QFile::encodeName(path).constData(), mode) != 0) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate, QStringLiteral("Could not set the permissions of %1.").arg(path)});
  }
  return Done{};
}

}  // namespace

VerifiedModelDownloader::VerifiedModelDownloader(ModelDownloadTransport transport) : transport_(std::move(transport)) {}

QFuture<Expected<QString, DownloadFailure>> VerifiedModelDownloader::download(ModelDownloadRequest request,
                                                                             ProgressSink progress,
                                                                             std::stop_token cancellation) const {
  using Result = Expected<QString, DownloadFailure>;
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  struct Job {
    VerifiedModelDownloader downloader;
    ModelDownloadRequest request;
    ProgressSink progress;
    std::stop_token cancellation;
  };
  // Everything the thread needs is copied or moved into the job, this downloader included, so the
  // caller's object need not outlive the download. Being on the heap, the job can be destroyed
  // before the thread ends.
  auto job = std::make_unique<Job>(Job{*this, std::move(request), std::move(progress), std::move(cancellation)});
  QThread* thread = QThread::create([job = std::move(job), promise]() mutable {
    Result result = job->downloader.downloadNow(job->request, job->progress, job->cancellation);
    // What the caller handed in goes before the answer does: once the future has finished, the
    // thread holds nothing of the caller's (a progress sink that points at its owner, say), so an
    // owner that waits for the future may go at once.
    job.reset();
    promise->addResult(std::move(result));
    promise->finish();
  });
  thread->setObjectName(QStringLiteral("com.pellumar.app.modelDownload"));
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
  return future;
}

QFuture<Expected<QString, DownloadFailure>> VerifiedModelDownloader::download(const VerifiedModel& model,
                                                                             const FileLocations& locations,
                                                                             ProgressSink progress,
                                                                             std::stop_token cancellation) const {
  // Without a models folder no thread is started; the error comes back in an already finished
  // future, so callers handle it like other failures.
  auto folder = VerifiedModelCatalog::modelsDirectory(locations);
  if (!folder) {
    return QtFuture::makeReadyFuture(Expected<QString, DownloadFailure>(unexpected(DownloadFailure{folder.error()})));
  }
  ModelDownloadRequest request;
  request.sourceURL = model.downloadURL();
  request.sourceRevision = model.sourceRevision;
  request.filename = model.filename;
  request.expectedSize = model.fileSizeBytes;
  request.expectedSHA256 = model.sha256;
  request.destinationDirectory = *folder;
  return download(std::move(request), std::move(progress), std::move(cancellation));
}

Expected<QString, DownloadFailure> VerifiedModelDownloader::downloadNow(const ModelDownloadRequest& request,
                                                                       const ProgressSink& progress,
                                                                       std::stop_token cancellation) const {
  // Nothing goes over the network for an address that is not approved, nor for a file whose
  // digest is not pinned: it could never be verified.
  if (!ModelDownloadSource::isApproved(request.sourceURL, request.sourceRevision, request.filename, transport_.hub) ||
      !isPinnedDigest(request.expectedSHA256) || request.expectedSize < 0) return unexpected(DownloadFailure{VerifiedModelDownloadError::invalidSource});

  QNetworkRequest networkRequest(request.sourceURL);
  networkRequest.setTransferTimeout(requestTimeoutMs);

  // Created here because a network access manager must be used on the thread it belongs to, and
  // this method usually runs on a worker.
  QNetworkAccessManager network;
  platform::TransferOptions options;
  // Folder, prefix and suffix match what StaleDownloadSweep looks for. Change one here alone and
  // left-overs would no longer be swept.
  options.temporaryFolder = StaleDownloadSweep::downloadsFolder();
  options.temporaryPrefix = QStringLiteral("Pellumar-");
  options.finishedSuffix = QStringLiteral(".download");
  platform::TransferredBytesSink bytes;
  if (progress) {
    // An expected size of 0 is raised to 1 to avoid dividing by zero. Of 300 expected bytes, 75
    // received report 0.25, and surplus bytes stay at 1.0.
    bytes = [&progress, expected = std::max<qint64>(request.expectedSize, 1)](qint64 received) {
      progress(VerifiedModelDownloadPhase::downloading(
          std::min(1.0, static_cast<double>(received) / static_cast<double>(expected))));
    };
  }
  platform::ModelFileTransfer transfer(network, transport_, std::move(options), std::move(bytes), cancellation);
  auto transferred = transfer.download(networkRequest, request.expectedSize);
  if (!transferred) return unexpected(transferred.error());
  // From here on each early return deletes the downloaded file.
  RemoveOnExit temporary(transferred->path);

  // A cancellation that arrives as the transfer ends is still honoured before the slow hashing
  // begins.
  if (cancellation.stop_requested()) return unexpected(DownloadFailure{DownloadCancelled{}});

  // The last address must be https as well, since redirects may have led away from the approved
  // one. An absent status counts as a failure.
  const bool statusOK = transferred->httpStatus && *transferred->httpStatus >= 200 && *transferred->httpStatus <= 299;
  if (!statusOK || !transferred->finalUrl.isValid() || transferred->finalUrl.scheme() != QStringLiteral("https")) {
    return unexpected(DownloadFailure{VerifiedModelDownloadError::invalidResponse});
  }

  if (progress) progress(VerifiedModelDownloadPhase::verifying());

  const QFileInfo info(transferred->path);
  // Checked before hashing, so a truncated or oversized file is refused without being read in
  // full.
  if (!info.isFile() || info.isSymLink() || info.size() != request.expectedSize) {
    return unexpected(DownloadFailure{VerifiedModelDownloadError::unexpectedSize});
  }
  auto digest = VerifiedModelCatalog::sha256Hex(transferred->path);
  if (!digest) return unexpected(DownloadFailure{digest.error()});
  if (*digest != request.expectedSHA256) return unexpected(DownloadFailure{VerifiedModelDownloadError::checksumMismatch});

  const QString destination = QDir::cleanPath(request.destinationDirectory);
  if (auto made = platform::AppPaths::ensurePrivateDirectory(destination); !made) {
    return unexpected(DownloadFailure{made.error()});
  }
  const QString target = destination + u'/' + request.filename;
  // The file name may contain a subfolder: for "a/b.bin" the parent is "a" within the destination,
  // and it is created below if absent.
  const QString parent = QFileInfo(target).absolutePath();
  if (parent != destination && !QFileInfo(parent).isDir()) {
    if (auto made = platform::AppPaths::ensurePrivateDirectory(parent); !made) {
      return unexpected(DownloadFailure{made.error()});
    }
  }

  // Staged in the target's own folder, because rename() cannot cross file systems and the
  // downloads folder may be on another one. The UUID keeps two simultaneous installs of the same
  // file apart.
  const QString staged = parent + QStringLiteral("/.") + QFileInfo(target).fileName() + u'.' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  if (auto moved = platform::moveFile(transferred->path, staged); !moved) return unexpected(DownloadFailure{moved.error()});
  // The temporary path is empty after the move, so the duty to clean up passes to a guard on the
  // staged file.
  temporary.release();
  RemoveOnExit stagedFile(staged);
  // Set before the rename, so the file never appears under its final name with wider permissions.
  if (auto mode = setMode(staged, 0600); !mode) return unexpected(DownloadFailure{mode.error()});

  // rename() replaces an older copy in one step: readers see the old file or the new one, never a mix.
  if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0) {
    return unexpected(DownloadFailure{FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("Could not install the model file at %1.").arg(target)}});
  }
  // The staged name no longer exists after the rename, and the guard has nothing left to remove.
  stagedFile.release();
  return target;
}

}  // namespace pellumar
