/*
 * Fetches a file over HTTP into temporary files, with one request or with up to four byte ranges
 * that are joined at the end. A session starts the requests, spins a local event loop until they
 * finish, then judges each of them, so the order is start, wait, outcome. Reply handlers and
 * timers share the session's flags, byte counts and stall clock. A reaper holds the temporary
 * paths and deletes those still listed when the transfer returns; a path taken off its list
 * belongs to the caller.
 */
#include "pellumar/platform/network/ModelFileTransfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace pellumar::platform {

namespace transfer {

// Also the limit given to Qt's read buffer, so one read can empty what a reply holds.
constexpr qint64 blockBytes = 1'048'576;
constexpr int progressIntervalMs = 150;
// Bounds how late a cancellation or a stall is noticed while the event loop runs.
constexpr int cancellationPollMs = 50;
constexpr int maximumRedirects = 10;

// The kind is writeFailed for failed reads and removals too; only the text tells them apart. The
// three-argument arg fills the markers in one pass, so a path containing "%3" is not expanded
// again.
FileSystemError fileError(const QString& what, const QString& path, const QString& reason) {
  return FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("%1 %2: %3").arg(what, path, reason)};
}

}  // namespace transfer

using transfer::blockBytes;
using transfer::cancellationPollMs;
using transfer::fileError;
using transfer::maximumRedirects;
using transfer::progressIntervalMs;

// The upper bound is exclusive here but inclusive in HTTP, hence the minus one: lower 3 and upper
// 6 give "bytes=3-5". An empty range has no valid form.
QByteArray ByteRange::headerValue() const {
  return QByteArrayLiteral("bytes=") + QByteArray::number(lower) + '-' + QByteArray::number(upper - 1);
}

// Splits the size into adjacent ranges that cover it without gaps. The part length is rounded up,
// so the last range may be shorter, or there may be fewer than four: size 10 gives parts of 3, as
// 0-3, 3-6, 6-9 and 9-10 (upper end exclusive), while size 5 gives 0-2, 2-4 and 4-5. A size of
// zero or less gives no ranges.
std::vector<ByteRange> multiPartRanges(qint64 expectedSize) {
  const auto partLength = static_cast<qint64>(std::ceil(static_cast<double>(expectedSize) / 4.0));
  std::vector<ByteRange> ranges;
  if (partLength <= 0) return ranges;
  qint64 offset = 0;
  while (true) {
    ranges.push_back({offset, std::min(expectedSize, offset + partLength)});
    if (offset + partLength >= expectedSize) break;
    offset += partLength;
  }
  return ranges;
}

// Only makes up a name; the random UUID keeps parts of one transfer, and of transfers running side
// by side, from colliding in the folder.
QString ModelFileTransfer::temporaryFileName(const QString& suffix) const {
  return options_.temporaryFolder + u'/' + options_.temporaryPrefix +
         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + suffix;
}

// Renames where it can, which replaces an existing target in one step. The original is removed
// only after a complete copy, so a failure leaves the source in place.
Status<FileSystemError> moveFile(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (std::rename(source.constData(), target.constData()) == 0) return Done{};
  // EXDEV means that the two paths are on different file systems, the one case where copying can
  // help.
  if (errno != EXDEV) {
    return unexpected(fileError(QStringLiteral("Could not move"), from, QString::fromLocal8Bit(std::strerror(errno))));
  }
  // Another file system: copy in blocks, then remove the original.
  QFile in(from);
  QFile out(to);
  if (!in.open(QIODevice::ReadOnly)) return unexpected(fileError(QStringLiteral("Could not read"), from, in.errorString()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    return unexpected(fileError(QStringLiteral("Could not write"), to, out.errorString()));
  }
  std::vector<char> buffer(blockBytes);
  while (true) {
    const qint64 read = in.read(buffer.data(), blockBytes);
    if (read < 0) {
      out.remove();
      return unexpected(fileError(QStringLiteral("Could not read"), from, in.errorString()));
    }
    if (read == 0) break;
    if (out.write(buffer.data(), read) != read) {
      out.remove();
      return unexpected(fileError(QStringLiteral("Could not write"), to, out.errorString()));
    }
  }
  // QFile buffers writes, so a full disk may show only here. This has to succeed before the
  // original is deleted.
  if (!out.flush()) {
    out.remove();
    return unexpected(fileError(QStringLiteral("Could not write"), to, out.errorString()));
  }
  out.close();
  in.close();
  QFile::remove(from);
  return Done{};
}

// One request of a transfer and the temporary file its body goes to.
struct ModelFileTransfer::Fetch {
  // Stays null when no request went out. The session, not this struct, disposes of the reply.
  QNetworkReply* reply = nullptr;
  QFile file;
  // Bytes taken from the reply, counted before they are written to the file.
  qint64 received = 0;
  // Set by the finished handler, or by start when there is no request to wait for.
  bool done = false;
  // A later range of a multi-part transfer: anything but a partial answer ends the transfer.
  bool requiresPartialContent = false;
  // Set when the fetch was stopped for a reason of its own (a refused redirect, a failed write).
  std::optional<DownloadFailure> refusal;
  // An answer that is not the file (an error page): its status is the answer, its body is not read.
  bool errorStatus = false;
  // An exclusive lock on the file for as long as the transfer runs (the file itself is closed
  // when its request ends), so that a sweep of left-over downloads knows it is live.
  int lock = -1;

  Fetch() = default;
  // A copy would close the same lock descriptor twice.
  Fetch(const Fetch&) = delete;
  Fetch& operator=(const Fetch&) = delete;
  ~Fetch() {
    if (lock >= 0) ::close(lock);
  }

  // Opens a descriptor of its own, because a flock lasts as long as the open file it was taken
  // through and outcome closes the QFile. O_CLOEXEC keeps an executed child process from holding
  // the lock on. If opening or locking fails, the transfer goes on without a lock.
  void lockFile() {
    lock = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock >= 0) ::flock(lock, LOCK_EX | LOCK_NB);
  }
};

// The requests of one transfer, with the flags and timers they share. Everything runs on the
// transfer's thread, inside a local event loop.
class ModelFileTransfer::Session {
 public:
  // The stall clock starts here, so a server that never sends a first byte also runs into the
  // timeout.
  Session(ModelFileTransfer& owner, qint64 expectedSize, bool checkAnnouncedLength)
      : owner_(owner), expectedSize_(expectedSize), checkAnnouncedLength_(checkAnnouncedLength), buffer_(blockBytes) {
    sinceLastByte_.start();
  }

  // The handlers are disconnected first: abort emits finished, and its handler would otherwise
  // still drain into a fetch that is about to be destroyed.
  ~Session() {
    for (auto& fetch : fetches_) {
      if (fetch->reply) {
        fetch->reply->disconnect();
        fetch->reply->abort();
        fetch->reply->deleteLater();
      }
    }
  }

  // Becomes true once the poll in wait has seen the stop request, not at the moment it is made.
  bool wasCancelled() const { return cancelled_; }

  // Never returns null. A fetch that could not be sent comes back already done, and outcome gives
  // the reason. The session owns it; the pointer stays valid when more fetches are added, since
  // the vector holds them through unique_ptr.
  Fetch* start(QNetworkRequest request, const QString& suffix, TemporaryFileReaper& reaper,
               bool requiresPartialContent = false) {
    auto fetch = std::make_unique<Fetch>();
    Fetch* raw = fetch.get();
    raw->requiresPartialContent = requiresPartialContent;
    fetches_.push_back(std::move(fetch));
    owner_.requestedRanges_.push_back(request.rawHeader("Range"));

    raw->file.setFileName(owner_.temporaryFileName(suffix));
    // Registered before the file is created, so that no early return can leave it behind unlisted.
    reaper.retain(raw->file.fileName());
    // Owner-only from its creation, and never a file (or a link) that was there before.
    if (!raw->file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      raw->refusal = fileError(QStringLiteral("Could not write"), raw->file.fileName(), raw->file.errorString());
      raw->done = true;
      return raw;
    }
    raw->lockFile();
    if (cancelled_ || exceeded_) {
      // A request made after the transfer was stopped never goes out.
      raw->done = true;
      return raw;
    }

    // Under this policy Qt follows a redirect only after redirectAllowed is emitted, which leaves
    // the decision to the redirected handler below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A non-empty list replaces the default authorities for this request rather than adding to
    // them. An empty one keeps Qt's defaults.
    if (!owner_.transport_.trustedAuthorities.isEmpty()) {
      QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
      ssl.setCaCertificates(owner_.transport_.trustedAuthorities);
      request.setSslConfiguration(ssl);
    }

    QNetworkReply* reply = owner_.network_.get(request);
    raw->reply = reply;
    // Qt buffers no more than this before it stops reading the socket, so memory stays flat.
    reply->setReadBufferSize(blockBytes);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, raw](const QUrl& target) {
      if (isAllowedRedirect(target)) {
        emit raw->reply->redirectAllowed();
        return;
      }
      raw->refusal = VerifiedModelDownloadError::invalidResponse;
      raw->reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, raw] {
      // Judge the status as soon as it arrives, so that a server answering a later range with the
      // whole file is stopped before it sends it.
      const QVariant status = raw->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      if (raw->requiresPartialContent && !raw->refusal) {
        if (status.isValid() && status.toInt() != 206) {
          raw->refusal = VerifiedModelDownloadError::rangeUnsupported;
          raw->reply->abort();
          return;
        }
      }
      // The status decides before the size: an error page longer than a small file is still an
      // error (to retry, or to report with its status), never a file of the wrong size.
      if (status.isValid() && (status.toInt() < 200 || status.toInt() > 399) && !raw->refusal) {
        // Must be set before abort, whose finished signal drains once more: the flag keeps the
        // error page out of the file and out of the byte count. The check lets 200 to 399 pass, so
        // 302 goes on while 404 stops here.
        raw->errorStatus = true;
        raw->reply->abort();
        return;
      }
      // Off for multi-part transfers, where an answer announces the length of its range and not of
      // the file. The count in drain still applies to them.
      if (!checkAnnouncedLength_) return;
      const QVariant announced = raw->reply->header(QNetworkRequest::ContentLengthHeader);
      if (announced.isValid() && announced.toLongLong() > expectedSize_) stopForUnexpectedSize();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, raw] { drain(*raw); });
    // The last drain picks up bytes that came in after the last readyRead. Outside wait there is
    // no loop to quit, so loop_ is checked.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, raw] {
      drain(*raw);
      raw->done = true;
      if (loop_) loop_->quit();
    });
    return raw;
  }

  // Spins the event loop until every given fetch is done. `finished` is told of each fetch as it
  // ends and answers whether the others must stop.
  void wait(const std::vector<Fetch*>& group, const std::function<bool(Fetch&)>& finished) {
    QEventLoop loop;
    loop_ = &loop;
    QTimer progress;
    progress.setInterval(progressIntervalMs);
    QObject::connect(&progress, &QTimer::timeout, [this] { reportProgress(); });
    progress.start();
    QTimer poll;
    poll.setInterval(cancellationPollMs);
    // Polling keeps the aborts on the thread that runs the replies, whichever thread asks for the
    // stop. The stall clock is shared: bytes for one range keep the other, silent ranges alive as
    // well.
    QObject::connect(&poll, &QTimer::timeout, [this] {
      if (!cancelled_ && owner_.cancellation_.stop_requested()) {
        cancelled_ = true;
        abortAll();
      }
      if (!stalled_ && sinceLastByte_.hasExpired(owner_.transport_.stallTimeout.count())) {
        stalled_ = true;
        abortAll();
      }
    });
    poll.start();

    // Makes sure the callback hears of a fetch once, although each wake-up goes through the whole
    // group again. The first pass comes before the loop runs, because a fetch that start returned
    // as done will send no signal.
    std::vector<bool> reported(group.size(), false);
    while (true) {
      bool allDone = true;
      for (size_t i = 0; i < group.size(); ++i) {
        if (!group[i]->done) {
          allDone = false;
          continue;
        }
        if (!reported[i]) {
          reported[i] = true;
          if (finished(*group[i])) abortAll();
        }
      }
      if (allDone) break;
      loop.exec();
    }
    loop_ = nullptr;
  }

  // The rules every finished request is judged by, in this order.
  Expected<TransferredFile, DownloadFailure> outcome(Fetch& fetch) {
    // These flags belong to the session, so they also decide for a fetch that had ended well
    // before the stop. They come before the reply's own state because an aborted reply may still
    // carry status 206 and would pass for a complete answer. The fetch's refusal goes ahead of
    // cancellation and stall, which keeps the more exact reason.
    if (exceeded_) return unexpected(DownloadFailure{VerifiedModelDownloadError::unexpectedSize});
    if (fetch.refusal) return unexpected(*fetch.refusal);
    if (cancelled_) return unexpected(DownloadFailure{DownloadCancelled{}});
    if (stalled_) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(owner_.transport_.stallTimeout).count();
      return unexpected(DownloadFailure{DownloadNetworkFailure{
          seconds == 1 ? QStringLiteral("The model server sent nothing for 1 second.")
                       : QStringLiteral("The model server sent nothing for %1 seconds.").arg(seconds)}});
    }
    if (!fetch.reply) return unexpected(DownloadFailure{VerifiedModelDownloadError::invalidResponse});
    const QVariant status = fetch.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status is an answer for the caller to judge, not a network failure.
    if (fetch.reply->error() != QNetworkReply::NoError && !status.isValid()) {
      return unexpected(DownloadFailure{DownloadNetworkFailure{fetch.reply->errorString()}});
    }
    // Flushed by hand because close reports no error; bytes still in the buffer could be lost
    // unnoticed.
    if (!fetch.file.flush()) {
      return unexpected(
          DownloadFailure{fileError(QStringLiteral("Could not write"), fetch.file.fileName(), fetch.file.errorString())});
    }
    fetch.file.close();
    TransferredFile result;
    result.path = fetch.file.fileName();
    if (status.isValid()) result.httpStatus = status.toInt();
    result.finalUrl = fetch.reply->url();
    return result;
  }

  // Each abort runs that fetch's finished handler, which marks it done. Finished fetches are left
  // alone.
  void abortAll() {
    for (auto& fetch : fetches_) {
      if (fetch->reply && !fetch->done) fetch->reply->abort();
    }
  }

 private:
  // Accepts https targets without a user name or password, on the default port or the configured
  // extra one: with extraPort 8443, ports 443 and 8443 pass. An extraPort of 0 adds nothing.
  bool isAllowedRedirect(const QUrl& target) const {
    if (target.scheme() != QStringLiteral("https")) return false;
    if (!target.userName().isEmpty() || !target.password().isEmpty()) return false;
    const int port = target.port();
    return port == -1 || port == 443 || (owner_.transport_.hub.extraPort > 0 && port == owner_.transport_.hub.extraPort);
  }

  // Moves what the reply has buffered into the file, block by block. It can be entered again from
  // within its own abort calls, through the finished handler.
  void drain(Fetch& fetch) {
    if (!fetch.reply || fetch.errorStatus) return;
    while (fetch.reply->bytesAvailable() > 0) {
      const qint64 read = fetch.reply->read(buffer_.data(), blockBytes);
      if (read <= 0) break;
      sinceLastByte_.restart();
      fetch.received += read;
      // The refusal is stored before abort, so the nested drain does not report a second write
      // failure.
      if (fetch.file.isOpen() && fetch.file.write(buffer_.data(), read) != read && !fetch.refusal) {
        fetch.refusal = fileError(QStringLiteral("Could not write"), fetch.file.fileName(), fetch.file.errorString());
        fetch.reply->abort();
        return;
      }
      // Compares the sum over all fetches, not one range. With 10 bytes expected and 3 received, a
      // second range that sends 9 makes 12 and stops the transfer.
      if (receivedBytes() > expectedSize_) {
        stopForUnexpectedSize();
        return;
      }
    }
  }

  qint64 receivedBytes() const {
    qint64 total = 0;
    for (const auto& fetch : fetches_) total += fetch->received;
    return total;
  }

  // The flag is set before the aborts and checked first, because their finished handlers drain and
  // can find the total too large again.
  void stopForUnexpectedSize() {
    if (exceeded_) return;
    exceeded_ = true;
    abortAll();
  }

  // Passes the running total, not the bytes since the last call. Only the timer in wait calls it,
  // so the final value may go unreported.
  void reportProgress() {
    if (!owner_.progress_ || cancelled_ || exceeded_) return;
    owner_.progress_(receivedBytes());
  }

  ModelFileTransfer& owner_;
  qint64 expectedSize_;
  bool checkAnnouncedLength_;
  // One buffer serves all fetches, since drain runs on one thread and writes a block out before it
  // reads the next.
  std::vector<char> buffer_;
  std::vector<std::unique_ptr<Fetch>> fetches_;
  // Points to the loop on the stack of wait and is null at other times.
  QEventLoop* loop_ = nullptr;
  QElapsedTimer sinceLastByte_;
  // The three stop flags are never cleared; once one is set, it holds for the rest of the session.
  bool cancelled_ = false;
  bool exceeded_ = false;
  bool stalled_ = false;
};

// The network manager is not copied, so it must outlive this object, and downloads have to run on
// its thread.
ModelFileTransfer::ModelFileTransfer(QNetworkAccessManager& network, const ModelDownloadTransport& transport,
                                     TransferOptions options, TransferredBytesSink progress,
                                     std::stop_token cancellation)
    : network_(network),
      transport_(transport),
      options_(std::move(options)),
      progress_(std::move(progress)),
      cancellation_(std::move(cancellation)) {}

// A size equal to the threshold already goes by parts.
Expected<TransferredFile, DownloadFailure> ModelFileTransfer::download(const QNetworkRequest& request,
                                                                      qint64 expectedSize) {
  if (options_.singleRequest || expectedSize < multiPartThresholdBytes) return downloadSingle(request, expectedSize);
  return downloadMultiPart(request, expectedSize);
}

// The file carries the finished suffix from the start, as nothing is joined later. Too many bytes
// fail the transfer, but an HTTP error status comes back as a result, so the caller has to look at
// httpStatus.
Expected<TransferredFile, DownloadFailure> ModelFileTransfer::downloadSingle(const QNetworkRequest& request,
                                                                            qint64 expectedSize) {
  TemporaryFileReaper reaper;
  Session session(*this, expectedSize, /*checkAnnouncedLength=*/true);
  Fetch* fetch = session.start(request, options_.finishedSuffix, reaper);
  session.wait({fetch}, [](Fetch&) { return false; });
  auto result = session.outcome(*fetch);
  // Has to come before removeAll, which would delete the finished file too.
  if (result) reaper.forget(result->path);
  reaper.removeAll();
  return result;
}

Expected<TransferredFile, DownloadFailure> ModelFileTransfer::downloadMultiPart(const QNetworkRequest& request,
                                                                               qint64 expectedSize) {
  // Taking the front below needs at least one range, so expectedSize must be above zero.
  const std::vector<ByteRange> ranges = multiPartRanges(expectedSize);
  TemporaryFileReaper parts;
  Session session(*this, expectedSize, /*checkAnnouncedLength=*/false);

  auto rangedRequest = [&request](const ByteRange& range) {
    QNetworkRequest copy(request);
    copy.setRawHeader("Range", range.headerValue());
    return copy;
  };

  // Every way out after this point goes through here, so parts still listed are deleted and
  // forgotten paths survive.
  auto finish = [&parts](Expected<TransferredFile, DownloadFailure> result) {
    parts.removeAll();
    return result;
  };

  // The first range doubles as the test for range support: the others are requested only after it
  // was answered with 206.
  Fetch* first = session.start(rangedRequest(ranges.front()), QStringLiteral(".part"), parts);
  session.wait({first}, [](Fetch&) { return false; });
  auto firstResult = session.outcome(*first);
  if (!firstResult) return finish(std::move(firstResult));

  if (firstResult->httpStatus != 206) {
    // The server ignored the range: its first answer is the whole file (or an error status that
    // the caller's checks will refuse).
    parts.forget(firstResult->path);
    return finish(std::move(firstResult));
  }

  std::vector<Fetch*> rest;
  for (size_t i = 1; i < ranges.size(); ++i) {
    rest.push_back(session.start(rangedRequest(ranges[i]), QStringLiteral(".part"), parts, /*requiresPartialContent=*/true));
  }
  std::vector<std::optional<QString>> files(ranges.size());
  files[0] = firstResult->path;
  std::optional<DownloadFailure> failure;
  session.wait(rest, [&](Fetch& fetch) {
    // Keeps the first reason; fetches that end after it do not overwrite it.
    if (failure) return false;
    // Fetches end in any order, so the slot comes from the position in rest, which starts at the
    // second range: position 2 belongs to ranges[3].
    const size_t index = 1 + static_cast<size_t>(std::find(rest.begin(), rest.end(), &fetch) - rest.begin());
    // Also flushes and closes the file, which the size comparison on disk below depends on.
    auto result = session.outcome(fetch);
    if (!result) {
      failure = result.error();
    } else if (result->httpStatus != 206) {
      failure = VerifiedModelDownloadError::rangeUnsupported;
    } else if (QFileInfo(result->path).size() != ranges[index].length()) {
      failure = VerifiedModelDownloadError::unexpectedSize;
    } else {
      files[index] = result->path;
    }
    return failure.has_value();
  });
  if (failure) return finish(unexpected(*failure));
  if (session.wasCancelled()) return finish(unexpected(DownloadFailure{DownloadCancelled{}}));

  std::vector<QString> ordered;
  for (const auto& file : files) {
    // A gap must not be joined over, as the result would be a file with a piece missing.
    if (!file) return finish(unexpected(DownloadFailure{VerifiedModelDownloadError::invalidResponse}));
    ordered.push_back(*file);
  }
  auto joined = assemble(ordered, parts);
  if (!joined) return finish(unexpected(joined.error()));
  // Status and final address are those of the first answer, so a joined file reports 206.
  TransferredFile result = *firstResult;
  result.path = *joined;
  return finish(result);
}

// Needs the parts in range order and at least one of them. The first part becomes the output and
// the others are appended, each deleted once it is read through, so the disk holds about one part
// more than the file. Parts of 3, 3, 3 and 1 bytes grow the output to 3, 6, 9 and 10.
Expected<QString, DownloadFailure> ModelFileTransfer::assemble(const std::vector<QString>& parts,
                                                              TemporaryFileReaper& reaper) {
  const QString output = temporaryFileName(options_.finishedSuffix);
  // Listed until the last byte is flushed, so a failure halfway leaves no incomplete file under
  // the finished suffix.
  reaper.retain(output);
  if (auto moved = moveFile(parts.front(), output); !moved) return unexpected(DownloadFailure{moved.error()});
  reaper.forget(parts.front());

  QFile writer(output);
  // Append is essential: WriteOnly alone would truncate the first part that was just moved here.
  if (!writer.open(QIODevice::WriteOnly | QIODevice::Append)) {
    return unexpected(DownloadFailure{fileError(QStringLiteral("Could not write"), output, writer.errorString())});
  }
  std::vector<char> buffer(blockBytes);
  for (size_t i = 1; i < parts.size(); ++i) {
    QFile reader(parts[i]);
    if (!reader.open(QIODevice::ReadOnly)) {
      return unexpected(DownloadFailure{fileError(QStringLiteral("Could not read"), parts[i], reader.errorString())});
    }
    while (true) {
      const qint64 read = reader.read(buffer.data(), blockBytes);
      if (read < 0) {
        return unexpected(DownloadFailure{fileError(QStringLiteral("Could not read"), parts[i], reader.errorString())});
      }
      if (read == 0) break;
      if (writer.write(buffer.data(), read) != read) {
        return unexpected(DownloadFailure{fileError(QStringLiteral("Could not write"), output, writer.errorString())});
      }
    }
    reader.close();
    if (!QFile::remove(parts[i])) {
      return unexpected(DownloadFailure{fileError(QStringLiteral("Could not remove"), parts[i], QStringLiteral("permission denied"))});
    }
    reaper.forget(parts[i]);
  }
  if (!writer.flush()) {
    return unexpected(DownloadFailure{fileError(QStringLiteral("Could not write"), output, writer.errorString())});
  }
  writer.close();
  // From here on the caller owns the file.
  reaper.forget(output);
  return output;
}

}  // namespace pellumar::platform
