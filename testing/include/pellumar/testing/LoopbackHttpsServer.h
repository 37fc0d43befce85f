#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>

namespace pellumar::testing {

// How the loopback server misbehaves, if at all.
struct ServerFaults {
  bool honourRanges = true;
  bool answerLaterRangesWith200 = false;  // honours the first range only
  bool redirectToHttp = false;            // every request is redirected to a plain-http address
  bool redirectToHttps = false;           // every first request is redirected to another https path
  qint64 extraBytes = 0;                  // the file served is longer than announced to the client
  qint64 flippedByteOffset = -1;          // this byte is served wrong
  int statusOverride = 0;                 // e.g. 404
  int chunkDelayMs = 0;                   // pause after each 64 KiB, to keep a transfer running
  bool announceLargerLength = false;      // Content-Length one more than the body (for a single request)
};

// A small HTTPS/1.1 server on 127.0.0.1 with a self-signed certificate made at start. It serves one
// file of generated content under any path, with Range support that a test can switch off or break.
class LoopbackHttpsServer {
 public:
  explicit LoopbackHttpsServer(qint64 fileSize);
  ~LoopbackHttpsServer();

  bool isListening() const { return port_ > 0; }
  int port() const { return port_; }
  QList<QSslCertificate> authorities() const { return {certificate_}; }
  // https://127.0.0.1:<port><path>
  QUrl url(const QString& path) const;

  void setFaults(const ServerFaults& faults);
  // The content byte at an offset, as the server serves it without faults.
  static char byteAt(qint64 offset);
  // The SHA-256 of the faultless content, lower-case hex.
  QString sha256() const;
  qint64 fileSize() const { return fileSize_; }

  // Each request's Range header ("" for none), in arrival order.
  QStringList requestedRanges() const;
  int requestCount() const;

  struct Shared;

 private:
  qint64 fileSize_;
  std::shared_ptr<Shared> shared_;
  QThread thread_;
  int port_ = 0;
  QSslCertificate certificate_;
};

}  // namespace pellumar::testing
