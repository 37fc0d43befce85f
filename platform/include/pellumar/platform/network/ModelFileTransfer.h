#pragma once

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/TemporaryFileReaper.h"
#include "pellumar/platform/network/ModelDownloadTransport.h"
#include "pellumar/platform/network/VerifiedModelDownloadError.h"

namespace pellumar::platform {

// Told the bytes received so far in this transfer, every 150 ms while data flows.
using TransferredBytesSink = std::function<void(qint64 receivedBytes)>;

// How a transfer names its temporary files and whether a large file comes down in ranges.
struct TransferOptions {
  // Where temporary files go and how their names begin: <folder>/<prefix><UUID><suffix>.
  QString temporaryFolder;
  QString temporaryPrefix;
  // The suffix of the finished file; the ranges of a multi-part transfer end in ".part".
  QString finishedSuffix;
  // One request whatever the size, when a caller's own protocol has no ranges.
  bool singleRequest = false;
};

// A half-open range of byte offsets.
struct ByteRange {
  qint64 lower = 0;
  qint64 upper = 0;
  qint64 length() const { return upper - lower; }
  // The inclusive form an HTTP Range header carries.
  QByteArray headerValue() const;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Files of at least this size come down as four ranges, the last three at once.
inline constexpr qint64 multiPartThresholdBytes = 16'777'216;

// The four ranges of a multi-part transfer: a quarter each (rounded up), the last possibly shorter.
std::vector<ByteRange> multiPartRanges(qint64 expectedSize);

// What the server answered and where the body was put.
struct TransferredFile {
  QString path;                   // a temporary file that the caller now owns
  std::optional<int> httpStatus;  // absent when the answer was not HTTP
  QUrl finalUrl;                  // after redirects
};

// Fetches one file over HTTPS into the temporary folder: in one request below 16 MiB (or always,
// when the options say so), otherwise in four ranges. A body longer than `expectedSize` is cut off
// as soon as it passes that size. The body streams to disk in blocks, so memory stays flat whatever the size. Runs on
// the calling thread, which must be free to spin a local event loop; `network` belongs to it.
class ModelFileTransfer {
 public:
  ModelFileTransfer(QNetworkAccessManager& network, const ModelDownloadTransport& transport,
                    TransferOptions options, TransferredBytesSink progress, std::stop_token cancellation);

  Expected<TransferredFile, DownloadFailure> download(const QNetworkRequest& request, qint64 expectedSize);

  // Every request the transfer made, with the Range header it carried (empty for none), in order.
  const std::vector<QByteArray>& requestedRanges() const { return requestedRanges_; }

 private:
  struct Fetch;
  class Session;

  Expected<TransferredFile, DownloadFailure> downloadSingle(const QNetworkRequest& request, qint64 expectedSize);
  Expected<TransferredFile, DownloadFailure> downloadMultiPart(const QNetworkRequest& request, qint64 expectedSize);
  Expected<QString, DownloadFailure> assemble(const std::vector<QString>& parts, TemporaryFileReaper& reaper);

  QNetworkAccessManager& network_;
  QString temporaryFileName(const QString& suffix) const;

  ModelDownloadTransport transport_;
  TransferOptions options_;
  TransferredBytesSink progress_;
  std::stop_token cancellation_;
  std::vector<QByteArray> requestedRanges_;
};

// Moves a file, copying across file systems when a rename can't.
Status<FileSystemError> moveFile(const QString& from, const QString& to);

}  // namespace pellumar::platform
