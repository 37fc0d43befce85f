#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/network/ModelDownloadTransport.h"
#include "pellumar/platform/network/VerifiedModelDownloadError.h"

namespace pellumar::TidewrightAudio {

// What one GET left behind: a temporary file the caller now owns (to move or delete) and the
// answer's status, whatever it was.
struct DownloadedFile {
  QString path;
  std::optional<int> httpStatus;  // absent when the answer was not HTTP
};

// Fetches one address into a private temporary file "TidewrightAudio-<UUID>", with one request,
// through the application's QtNetwork transfer: HTTPS only (redirects included), a stall time-out
// and the transport's certificate authorities. The caller judges status, size and digest.
class FileDownloader {
 public:
  // Told the bytes received so far in this transfer, on the transfer's thread.
  using ByteCountSink = std::function<void(qint64 receivedBytes)>;

  // Temporary files go to `temporaryFolder` (the system's temporary folder in production).
  FileDownloader(ModelDownloadTransport transport, QString temporaryFolder);

  // Runs on the calling thread, which must be free to spin a local event loop; several threads
  // may download at once. A body longer than `sizeLimit` is cut off (unexpectedSize). A stop on
  // `cancellation` ends the transfer with DownloadCancelled and leaves no temporary file, even
  // when it comes after the body arrived.
  Expected<DownloadedFile, DownloadFailure> download(const QUrl& url, qint64 sizeLimit, const ByteCountSink& progress,
                                                     std::stop_token cancellation) const;

  const QString& temporaryFolder() const { return temporaryFolder_; }

 private:
  ModelDownloadTransport transport_;
  QString temporaryFolder_;
};

}  // namespace pellumar::TidewrightAudio
