#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/runtime/download/VerifiedModelDownloader.h"

namespace pellumar {

// How far a set has come, weighted by bytes over all its files.
struct ModelSetProgress {
  double fraction = 0.0;
  // The file now arriving is being checked (or a file already present is being checked before it is kept).
  bool verifying = false;
  friend bool operator==(const ModelSetProgress&, const ModelSetProgress&) = default;
};

// Fetches the files of a pinned set one after another through the verified downloader, from the
// hub that downloader accepts. A file already present at its pinned size and digest is kept and not
// fetched again, so a set broken off after gigabytes resumes at the file it stopped on. A failing
// or cancelled file leaves nothing of itself; the finished files stay.
class ModelSetDownloader {
 public:
  using ProgressSink = std::function<void(ModelSetProgress)>;
  // Fetches and installs one file of the set, as the verified downloader's downloadNow does.
  using FileDownload = std::function<Expected<QString, DownloadFailure>(
      const ModelDownloadRequest&, const VerifiedModelDownloader::ProgressSink&, std::stop_token)>;

  explicit ModelSetDownloader(VerifiedModelDownloader downloader = VerifiedModelDownloader());
  // The files come through `fileDownload` instead (a test's scripted one); the addresses still
  // name the downloader's hub. An empty function is the downloader's own.
  ModelSetDownloader(VerifiedModelDownloader downloader, FileDownload fileDownload);

  // Runs on a thread of its own; `progress` is called on that thread.
  QFuture<Status<DownloadFailure>> download(PinnedModelSet set, QString modelsFolder, ProgressSink progress = {},
                                            std::stop_token cancellation = {}) const;
  // The same on the calling thread, which must be free to run a local event loop.
  Status<DownloadFailure> downloadNow(const PinnedModelSet& set, const QString& modelsFolder,
                                      const ProgressSink& progress, std::stop_token cancellation) const;

 private:
  VerifiedModelDownloader downloader_;
  FileDownload fileDownload_;
};

}  // namespace pellumar
