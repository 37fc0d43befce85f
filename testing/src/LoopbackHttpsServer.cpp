/*
 * Serves a made-up file of a given size over TLS on the loopback interface and misbehaves on
 * request. The constructor makes a short-lived certificate with the openssl program, then starts a
 * thread whose event loop gives each accepted socket a Connection, which reads one request,
 * answers it and closes. Content is computed from the offset, so no file is stored and the
 * expected digest can be worked out separately. The test's thread and the server's thread meet in
 * Shared, under its mutex.
 */
#include "pellumar/testing/LoopbackHttpsServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

namespace pellumar::testing {

struct LoopbackHttpsServer::Shared {
  std::mutex mutex;
  ServerFaults faults;
  // One entry per request whose head arrived whole, redirected ones included. A request without a
  // Range header adds an empty string, so the size is also the request count.
  QStringList ranges;
};

namespace {

constexpr qint64 chunkBytes = 65'536;

struct Response {
  int status = 200;
  QByteArray headers;
  qint64 bodyStart = 0;
  qint64 bodyLength = 0;  // bytes of content to send
};

// One connection: reads a request, answers it, closes.
class Connection : public QObject {
 public:
  Connection(QSslSocket* socket, qint64 fileSize, std::shared_ptr<LoopbackHttpsServer::Shared> shared, int port)
      : socket_(socket), fileSize_(fileSize), shared_(std::move(shared)), port_(port) {
    socket_->setParent(this);
    connect(socket_, &QSslSocket::readyRead, this, &Connection::readRequest);
    connect(socket_, &QSslSocket::bytesWritten, this, &Connection::writeMore);
    // writeMore also counts encrypted bytes not yet sent, so it must be woken when those drain,
    // not just when plain bytes are taken.
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, &Connection::writeMore);
    connect(socket_, &QSslSocket::disconnected, this, &QObject::deleteLater);
    connect(socket_, &QSslSocket::errorOccurred, this, [this] { socket_->abort(); });
  }

 private:
  void readRequest() {
    if (answering_) return;
    // The head may arrive in pieces, so bytes gather here until the blank line; once answering_ is
    // set, later input is ignored.
    request_ += socket_->readAll();
    const qsizetype end = request_.indexOf("\r\n\r\n");
    if (end < 0) return;
    answering_ = true;
    const QList<QByteArray> lines = request_.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray path = first.value(1);
    QByteArray range;
    for (const QByteArray& line : lines.mid(1)) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().toLower() == "range") range = line.mid(colon + 1).trimmed();
    }
    {
      std::lock_guard guard(shared_->mutex);
      // A copy, so setFaults changes later requests and not an answer under way.
      faults_ = shared_->faults;
      shared_->ranges.append(QString::fromLatin1(range));
      // Taken after the append and counted across all connections: the server's first request gets
      // 1.
      requestIndex_ = shared_->ranges.size();
    }
    respond(path, range);
  }

  void respond(const QByteArray& path, const QByteArray& range) {
    if (faults_.redirectToHttp) {
      sendHead(302, "Location: http://127.0.0.1:" + QByteArray::number(port_) + path + "\r\nContent-Length: 0\r\n");
      finishAfterWrite();
      return;
    }
    // The prefix stops a loop: /a is sent to /moved/a, and the request for that path passes on to
    // the cases below.
    if (faults_.redirectToHttps && !path.startsWith("/moved")) {
      sendHead(302, "Location: https://127.0.0.1:" + QByteArray::number(port_) + "/moved" + path + "\r\nContent-Length: 0\r\n");
      finishAfterWrite();
      return;
    }
    if (faults_.statusOverride) {
      sendHead(faults_.statusOverride, "Content-Length: 9\r\n");
      socket_->write("not found");
      finishAfterWrite();
      return;
    }
    const qint64 served = fileSize_ + faults_.extraBytes;
    static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d+)$"));
    const auto match = rangePattern.match(QString::fromLatin1(range));
    const bool useRange = match.hasMatch() && faults_.honourRanges &&
                          !(faults_.answerLaterRangesWith200 && requestIndex_ > 1);
    if (useRange) {
      const qint64 lower = match.captured(1).toLongLong();
      // The end is cut to the last byte served: bytes=100-199 of 150 bytes gives upper 149, a
      // length of 50 and the range 100-149/150.
      const qint64 upper = std::min(match.captured(2).toLongLong(), served - 1);
      start_ = lower;
      remaining_ = upper - lower + 1;
      sendHead(206, "Content-Range: bytes " + QByteArray::number(lower) + '-' + QByteArray::number(upper) + '/' +
                        QByteArray::number(served) + "\r\nContent-Length: " + QByteArray::number(remaining_) + "\r\n");
    } else {
      start_ = 0;
      remaining_ = served;
      // The extra byte is announced but not sent, so the client sees the connection close one byte
      // short.
      const qint64 announced = faults_.announceLargerLength ? served + 1 : served;
      sendHead(200, "Content-Length: " + QByteArray::number(announced) + "\r\n");
    }
    writeMore();
  }

  void sendHead(int status, const QByteArray& headers) {
    const QByteArray reason = status == 200 ? "OK" : status == 206 ? "Partial Content" : status == 302 ? "Found" : "Error";
    socket_->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headers +
                   "Connection: close\r\n\r\n");
  }

  // Runs from respond, from both written signals and from the delay timer. The loop tops up the
  // socket's queue while fewer than 262,144 bytes are pending, so a large body is not held in
  // memory whole. While waiting_ is set the signals are turned away, or they would send the next
  // chunk before the delay ended.
  void writeMore() {
    if (!answering_ || waiting_) return;
    while (remaining_ > 0 && socket_->encryptedBytesToWrite() + socket_->bytesToWrite() < 4 * chunkBytes) {
      const qint64 length = std::min(chunkBytes, remaining_);
      QByteArray chunk(length, Qt::Uninitialized);
      for (qint64 i = 0; i < length; ++i) {
        const qint64 offset = start_ + i;
        char byte = LoopbackHttpsServer::byteAt(offset);
        if (offset == faults_.flippedByteOffset) byte = static_cast<char>(byte ^ 0x5a);
        chunk[i] = byte;
      }
      socket_->write(chunk);
      start_ += length;
      remaining_ -= length;
      if (faults_.chunkDelayMs > 0) {
        waiting_ = true;
        QTimer::singleShot(faults_.chunkDelayMs, this, [this] {
          waiting_ = false;
          writeMore();
        });
        return;
      }
    }
    if (remaining_ == 0) finishAfterWrite();
  }

  // disconnectFromHost lets queued data go out before it closes. Later written signals can lead
  // writeMore here again, hence closing_.
  void finishAfterWrite() {
    if (closing_) return;
    closing_ = true;
    socket_->disconnectFromHost();
  }

  QSslSocket* socket_;
  qint64 fileSize_;
  std::shared_ptr<LoopbackHttpsServer::Shared> shared_;
  int port_;
  ServerFaults faults_;
  QByteArray request_;
  bool answering_ = false;
  bool waiting_ = false;
  bool closing_ = false;
  int requestIndex_ = 0;
  qint64 start_ = 0;
  qint64 remaining_ = 0;
};

}  // namespace

// The low byte of offset * 131 alone would repeat every 256 bytes. The shifted term adds one more
// every 8,192 bytes, so offset 0 gives 0 but offset 8,192 gives 1, and a block written at the
// wrong place can show in the digest.
char LoopbackHttpsServer::byteAt(qint64 offset) {
  return static_cast<char>((offset * 131 + (offset >> 13)) & 0xff);
}

LoopbackHttpsServer::LoopbackHttpsServer(qint64 fileSize)
    : fileSize_(fileSize), shared_(std::make_shared<Shared>()) {
  QTemporaryDir folder;
  const QString key = folder.filePath(QStringLiteral("key.pem"));
  const QString cert = folder.filePath(QStringLiteral("cert.pem"));
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                 QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
  // On failure the thread is never started and certificate_ is left unset; the destructor's quit
  // and wait then return at once.
  if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0) return;
  QFile keyFile(key);
  QFile certFile(cert);
  if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) return;
  const QSslKey privateKey(&keyFile, QSsl::Rsa);
  certificate_ = QSslCertificate(&certFile);

  QSemaphore ready;
  thread_.setObjectName(QStringLiteral("loopback-https"));
  thread_.start();
  QSslServer* server = nullptr;
  // Build the server on its own thread so that it answers while the test's thread waits.
  QObject* anchor = new QObject;
  anchor->moveToThread(&thread_);
  // anchor lives on the new thread, so this body is queued to that thread's event loop. It may
  // capture locals by reference because ready.acquire() below keeps the constructor from returning
  // until the body has run.
  QMetaObject::invokeMethod(anchor, [&, anchor] {
    server = new QSslServer(anchor);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate_);
    configuration.setPrivateKey(privateKey);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    QObject::connect(server, &QSslServer::pendingConnectionAvailable, server, [this, server] {
      while (QTcpSocket* socket = server->nextPendingConnection()) {
        new Connection(static_cast<QSslSocket*>(socket), fileSize_, shared_, port_);
      }
    });
    if (server->listen(QHostAddress::LocalHost, 0)) port_ = server->serverPort();
    // Released even when listen fails, or the constructor would wait forever.
    ready.release();
  });
  ready.acquire();
  // The server is a child of anchor, so it is deleted on its own thread as that thread ends.
  QObject::connect(&thread_, &QThread::finished, anchor, &QObject::deleteLater);
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  thread_.quit();
  thread_.wait();
}

QUrl LoopbackHttpsServer::url(const QString& path) const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path));
}

void LoopbackHttpsServer::setFaults(const ServerFaults& faults) {
  std::lock_guard guard(shared_->mutex);
  shared_->faults = faults;
}

// Digest of the fileSize_ bytes of unaltered content, computed in blocks of 1 MiB. extraBytes and
// flippedByteOffset do not enter into it, so a test can tell a download changed by them from a
// good one.
QString LoopbackHttpsServer::sha256() const {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  std::vector<char> block(1 << 20);
  for (qint64 offset = 0; offset < fileSize_;) {
    const qint64 length = std::min<qint64>(static_cast<qint64>(block.size()), fileSize_ - offset);
    for (qint64 i = 0; i < length; ++i) block[static_cast<size_t>(i)] = byteAt(offset + i);
    hash.addData(QByteArrayView(block.data(), length));
    offset += length;
  }
  return QString::fromLatin1(hash.result().toHex());
}

QStringList LoopbackHttpsServer::requestedRanges() const {
  std::lock_guard guard(shared_->mutex);
  return shared_->ranges;
}

int LoopbackHttpsServer::requestCount() const {
  std::lock_guard guard(shared_->mutex);
  return static_cast<int>(shared_->ranges.size());
}

}  // namespace pellumar::testing
