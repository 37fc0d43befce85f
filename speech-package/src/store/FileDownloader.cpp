/*
 * Fetches one file over HTTPS into the temporary folder and returns its path and HTTP status.
 * download checks the cancellation and the address, lets ModelFileTransfer do the work, then
 * checks the cancellation and the final address. Status and checksum are left to the caller, who
 * also takes over the file.
 */
#include "pellumar/tidewright/store/FileDownloader.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "pellumar/platform/network/ModelFileTransfer.h"
#include "pellumar/tidewright/store/ModelStore.h"

namespace pellumar::TidewrightAudio {

FileDownloader::FileDownloader(ModelDownloadTransport transport, QString temporaryFolder)
    : transport_(std::move(transport)), temporaryFolder_(std::move(temporaryFolder)) {}

Expected<DownloadedFile, DownloadFailure> FileDownloader::download(const QUrl& url, qint64 sizeLimit,
                                                                   const ByteCountSink& progress,
                                                                   std::stop_token cancellation) const {
  if (cancellation.stop_requested()) return unexpected(DownloadFailure{DownloadCancelled{}});
  // Nothing goes out over a plain connection: the answer could be anyone's.
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || !url.userInfo().isEmpty()) {
    // An address that carries a user name or password is refused as well.
    return unexpected(DownloadFailure{VerifiedModelDownloadError::invalidSource});
  }

  platform::TransferOptions options;
  options.temporaryFolder = temporaryFolder_;
  options.temporaryPrefix = ModelStore::transferPrefix;
  options.singleRequest = true;
  // Declared before the transfer that refers to it, so it is destroyed after it.
  QNetworkAccessManager network;
  platform::ModelFileTransfer transfer(network, transport_, std::move(options), progress, cancellation);
  auto transferred = transfer.download(QNetworkRequest(url), sizeLimit);
  if (!transferred) return unexpected(transferred.error());
  // A stop can arrive after the last byte. The caller learns no path on failure, so the file has
  // to be removed here.
  if (cancellation.stop_requested()) {
    QFile::remove(transferred->path);
    return unexpected(DownloadFailure{DownloadCancelled{}});
  }
  // Redirects can lead away from the address checked above, so the one that finally answered is
  // checked too.
  if (transferred->finalUrl.scheme() != QStringLiteral("https")) {
    QFile::remove(transferred->path);
    return unexpected(DownloadFailure{VerifiedModelDownloadError::invalidResponse});
  }
  return DownloadedFile{transferred->path, transferred->httpStatus};
}

}  // namespace pellumar::TidewrightAudio
