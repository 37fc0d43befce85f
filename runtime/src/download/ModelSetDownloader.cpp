/*
 * Installs a set of pinned model files one after another and reports a single progress figure for
 * the whole set. download() runs downloadNow() on a thread of its own and answers through a
 * future. downloadNow() keeps files that already match their pinned size and digest and fetches
 * the others through the file hook or the VerifiedModelDownloader. The first failure ends the run,
 * but files already installed stay, so a second attempt only has to check them.
 */
#include "pellumar/runtime/download/ModelSetDownloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <algorithm>
#include <memory>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/files/AppPaths.h"

namespace pellumar {

namespace {

// A file kept from an earlier attempt must be the very file that would be installed now.
bool isVerifiedCopy(const QString& path, const PinnedModelFile& file) {
  // The size is compared first, since it costs nothing next to hashing a large file. A file that
  // cannot be hashed counts as unverified and is fetched again.
  const QFileInfo info(path);
  if (!info.isFile() || info.isSymLink() || info.size() != file.sizeBytes) return false;
  const auto digest = VerifiedModelCatalog::sha256Hex(path);
  return digest && *digest == file.sha256;
}

}  // namespace

ModelSetDownloader::ModelSetDownloader(VerifiedModelDownloader downloader) : downloader_(std::move(downloader)) {}

// With a non-empty hook, files are fetched through it, and downloader_ then only supplies the hub
// for their addresses.
ModelSetDownloader::ModelSetDownloader(VerifiedModelDownloader downloader, FileDownload fileDownload)
    : downloader_(std::move(downloader)), fileDownload_(std::move(fileDownload)) {}

QFuture<Status<DownloadFailure>> ModelSetDownloader::download(PinnedModelSet set, QString modelsFolder,
                                                              ProgressSink progress, std::stop_token cancellation) const {
  using Result = Status<DownloadFailure>;
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  struct Job {
    ModelSetDownloader downloader;
    PinnedModelSet set;
    QString modelsFolder;
    ProgressSink progress;
    std::stop_token cancellation;
  };
  // Holds a copy of this object, so the downloader may be destroyed while the thread still runs.
  auto job = std::make_unique<Job>(
      Job{*this, std::move(set), std::move(modelsFolder), std::move(progress), std::move(cancellation)});
  QThread* thread = QThread::create([job = std::move(job), promise]() mutable {
    Result result = job->downloader.downloadNow(job->set, job->modelsFolder, job->progress, job->cancellation);
    // The caller's sink and file hook are let go before the answer, as in VerifiedModelDownloader.
    job.reset();
    promise->addResult(std::move(result));
    promise->finish();
  });
  thread->setObjectName(QStringLiteral("com.pellumar.app.modelSetDownload"));
  // Nobody keeps the thread pointer, so the thread object deletes itself once it has finished.
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
  return future;
}

Status<DownloadFailure> ModelSetDownloader::downloadNow(const PinnedModelSet& set, const QString& modelsFolder,
                                                        const ProgressSink& progress, std::stop_token cancellation) const {
  // Nothing touches the disk for a set that could never be verified.
  if (!set.isPinned()) return unexpected(DownloadFailure{VerifiedModelDownloadError::invalidSource});
  const QString folder = set.folder(modelsFolder);
  if (!set.directoryName.isEmpty()) {
    if (auto made = platform::AppPaths::ensurePrivateDirectory(folder); !made) return unexpected(DownloadFailure{made.error()});
  }
  // Absent or not, the derivation is made afresh from the files about to be installed.
  for (const QString& derived : set.derivedFiles) QFile::remove(QDir(folder).filePath(derived));

  const qint64 total = set.bundleSizeBytes();
  qint64 completed = 0;
  auto report = [&progress](double fraction, bool verifying) {
    if (progress) progress(ModelSetProgress{fraction, verifying});
  };
  for (const auto& file : set.files) {
    // Checked before each file; during a transfer the token passed on below does this work.
    if (cancellation.stop_requested()) return unexpected(DownloadFailure{DownloadCancelled{}});
    const QString path = QDir(folder).filePath(file.name);
    // Reported at once, as hashing a file kept from before can take a while. The second report
    // shows the same figure, marked as verifying.
    report(PinnedModelSets::overallProgress(completed, 0.0, file.sizeBytes, total), false);
    bool kept = false;
    if (QFileInfo::exists(path)) {
      report(PinnedModelSets::overallProgress(completed, 0.0, file.sizeBytes, total), true);
      kept = isVerifiedCopy(path, file);
    }
    if (!kept) {
      ModelDownloadRequest request{set.fileAddress(file, downloader_.transport().hub), set.revision, file.name,
                                   file.sizeBytes, file.sha256, folder};
      // Copied because the callback needs the bytes of the files before this one, while
      // `completed` moves on afterwards.
      const qint64 before = completed;
      // Checking a file moves no bytes: the figure stays where the transfer left it.
      double last = PinnedModelSets::overallProgress(before, 0.0, file.sizeBytes, total);
      auto phases = [&report, &last, before, size = file.sizeBytes, total](VerifiedModelDownloadPhase phase) {
        if (phase.kind == VerifiedModelDownloadPhase::Kind::downloading) {
          // Clamped, so that a hook reporting more than 1 cannot push the figure into the next
          // file's share.
          last = PinnedModelSets::overallProgress(before, std::clamp(phase.fraction, 0.0, 1.0), size, total);
        }
        report(last, phase.kind == VerifiedModelDownloadPhase::Kind::verifying);
      };
      auto installed = fileDownload_ ? fileDownload_(request, phases, cancellation)
                                     : downloader_.downloadNow(request, phases, cancellation);
      if (!installed) return unexpected(installed.error());
    }
    // Kept files count as well, so the figure reaches the same end whether a file was fetched or
    // found in place.
    completed += file.sizeBytes;
    report(PinnedModelSets::overallProgress(completed, 0.0, 0, total), false);
  }
  return Done{};
}

}  // namespace pellumar
