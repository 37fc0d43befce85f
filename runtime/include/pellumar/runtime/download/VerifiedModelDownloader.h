#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>
#include <functional>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/runtime/download/ModelDownloadTransport.h"
#include "pellumar/runtime/download/VerifiedModelDownloadError.h"

namespace pellumar {

// One pinned file to fetch and where to install it.
struct ModelDownloadRequest {
  QUrl sourceURL;
  QString sourceRevision;       // 40 lower-case hexadecimal digits
  QString filename;             // relative path, "/"-separated folders allowed
  qint64 expectedSize = 0;      // bytes
  QString expectedSHA256;       // 64 lower-case hexadecimal digits
  QString destinationDirectory;
};

// The one way a model file reaches the disk: the address must be an approved source for exactly
// this revision and file, the body comes over HTTPS (every redirect included), and only a file of
// the exact size and digest is installed, atomically, replacing an older copy in one step.
// The value holds no state; any number of downloads may run at once.
class VerifiedModelDownloader {
 public:
  using ProgressSink = std::function<void(VerifiedModelDownloadPhase)>;

  // The hub and the certificate authorities are the production ones unless a test injects others.
  explicit VerifiedModelDownloader(ModelDownloadTransport transport = {});

  // Runs the download on a thread of its own and answers the installed file's path. A stop
  // requested on `cancellation` ends the transfer with DownloadCancelled and removes every file it
  // made. `progress` is called on the download's thread: downloading fractions, then verifying once.
  QFuture<Expected<QString, DownloadFailure>> download(ModelDownloadRequest request, ProgressSink progress = {},
                                                       std::stop_token cancellation = {}) const;

  // A catalogue model, into the running identity's models folder. A models folder that can't be
  // located fails before anything is fetched.
  QFuture<Expected<QString, DownloadFailure>> download(const VerifiedModel& model, const FileLocations& locations,
                                                       ProgressSink progress = {},
                                                       std::stop_token cancellation = {}) const;

  // The same download on the calling thread, which must be free to run a local event loop.
  Expected<QString, DownloadFailure> downloadNow(const ModelDownloadRequest& request, const ProgressSink& progress,
                                                 std::stop_token cancellation) const;

  // Where this downloader fetches from and whom it trusts.
  const ModelDownloadTransport& transport() const { return transport_; }

 private:
  ModelDownloadTransport transport_;
};

}  // namespace pellumar
