#include "store/ModelDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/network/ModelFileTransfer.h"
#include "store/StoredFiles.h"

namespace pellumar::TidewrightAudio::detail {

namespace download {

Unexpected<ModelStoreFailure> cancelled() { return unexpected(ModelStoreFailure{DownloadCancelled{}}); }

// A transfer's failure as the store passes it on.
ModelStoreFailure storeFailure(const DownloadFailure& failure) {
  struct Convert {
    ModelStoreFailure operator()(VerifiedModelDownloadError error) const {
      return DownloadNetworkFailure{description(error)};
    }
    ModelStoreFailure operator()(const DownloadCancelled& c) const { return c; }
    ModelStoreFailure operator()(const DownloadNetworkFailure& n) const { return n; }
    ModelStoreFailure operator()(const FileSystemError& f) const { return f; }
  };
  return std::visit(Convert{}, failure);
}

// A name beside `to` for a file being put in place, hidden and unique.
QString stagedNameFor(const QString& to) {
  return QFileInfo(to).absolutePath() + QStringLiteral("/.") + QFileInfo(to).fileName() + u'.' +
         QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Puts `staged` at `to` in one step. A rename replaces what is there, so a reader (another
// store's final check, an engine) sees the old file or the new one, never no file.
bool renameOver(const QString& staged, const QString& to) {
  if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(to).constData()) == 0) return true;
  QFile::remove(staged);
  return false;
}

// Links `from` to `to` in one step, replacing what is at `to`; the link's errno on failure, else 0.
int linkInto(const QString& from, const QString& to) {
  const QString staged = stagedNameFor(to);
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(staged).constData()) != 0) return errno;
  return renameOver(staged, to) ? 0 : EIO;
}

// Copies `from` beside `to` with owner-only permissions, checks the copy against its pin and puts
// it in place: the store's folder and the shared copy lie on different file systems.
bool copyVerifiedInto(const QString& from, const QString& to, const AsrModel::File& file) {
  const QString staged = stagedNameFor(to);
  {
    QFile out(staged);
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      return false;
    }
    constexpr qint64 block = 4 * 1024 * 1024;
    QByteArray buffer(block, Qt::Uninitialized);
    while (true) {
      const qint64 read = in.read(buffer.data(), block);
      if (read == 0) break;
      if (read < 0 || out.write(buffer.constData(), read) != read) {
        out.close();
        QFile::remove(staged);
        return false;
      }
    }
    if (!out.flush()) {
      out.close();
      QFile::remove(staged);
      return false;
    }
  }
  auto intact = StoredFiles::isIntact(staged, file);
  if (!intact || !*intact) {
    QFile::remove(staged);
    return false;
  }
  return renameOver(staged, to);
}

}  // namespace download

ModelDownload::ModelDownload(const ModelStore::State& store, const AsrModel& model, ModelStore::ProgressSink progress,
                             std::stop_token cancellation)
    : store_(store), model_(model), progress_(std::move(progress)), cancellation_(std::move(cancellation)) {}

void ModelDownload::report(qint64 completed, const QString& currentFile) {
  reported_ = std::clamp(completed, reported_, std::max<qint64>(model_.totalBytes(), 0));
  if (progress_) progress_(DownloadProgress{reported_, model_.totalBytes(), currentFile});
}

Expected<QString, ModelStoreFailure> ModelDownload::run() {
  const QString folder = store_.directory(model_);
  if (store_.isMarkedDownloaded(model_)) return folder;

  // The store's folders, the transfers' one included: a transfer can't open its file in a
  // folder nobody made.
  for (const QString& own : {store_.options.root + QStringLiteral("/Models"), store_.options.temporaryFolder}) {
    if (auto made = platform::AppPaths::ensurePrivateDirectory(own); !made) {
      return unexpected(ModelStoreFailure{made.error()});
    }
  }
  // From here the folder does not count as downloaded until every file passed.
  StoredFiles::deleteMarker(folder);

  qint64 completed = 0;
  for (const AsrModel::File& file : model_.files) {
    if (cancellation_.stop_requested()) return download::cancelled();
    if (!StoredFiles::isContainedPath(file.path) || !StoredFiles::isContainedPath(file.repositoryPath)) {
      return unexpected(ModelStoreFailure{TidewrightAudioError::invalidModelConfiguration(
          QStringLiteral("The file path ") + file.path + QStringLiteral(" leaves the model folder"))});
    }
    const QString destination = folder + u'/' + file.path;
    report(completed, file.path);
    auto intact = StoredFiles::isIntact(destination, file);
    if (!intact) return unexpected(ModelStoreFailure{intact.error()});
    if (!*intact) {
      completed_ = completed;
      if (auto placed = place(file, destination); !placed) return unexpected(placed.error());
    }
    completed += file.size;
  }
  if (cancellation_.stop_requested()) return download::cancelled();

  // Everything is checked once more just before the marker: a file that went missing or changed
  // since its turn (by another program) must not be certified.
  for (const AsrModel::File& file : model_.files) {
    auto intact = StoredFiles::isIntact(folder + u'/' + file.path, file);
    if (!intact) return unexpected(ModelStoreFailure{intact.error()});
    if (!*intact) return unexpected(ModelStoreFailure{TidewrightAudioError::checksumMismatch(file.path)});
  }
  if (auto written = StoredFiles::writeMarker(folder, model_.revision); !written) {
    return unexpected(ModelStoreFailure{written.error()});
  }
  report(completed, QString());
  return folder;
}

Status<ModelStoreFailure> ModelDownload::place(const AsrModel::File& file, const QString& destination) {
  if (linkSharedCopy(file, destination)) return Done{};
  if (auto fetched = fetch(file, destination); !fetched) return fetched;
  offerSharedCopy(file, destination);
  return Done{};
}

bool ModelDownload::linkSharedCopy(const AsrModel::File& file, const QString& destination) const {
  for (const SharedModelFile& shared : store_.options.sharedFiles) {
    if (shared.sha256 != file.sha256) continue;
    auto intact = StoredFiles::isIntact(shared.path, file);
    if (!intact || !*intact) continue;
    if (!platform::AppPaths::ensurePrivateDirectory(QFileInfo(destination).absolutePath())) return false;
    const int linked = download::linkInto(shared.path, destination);
    if (linked == 0) return true;
    // Another file system (or one without hard links): a copy of the verified file still saves
    // fetching it again.
    if ((linked == EXDEV || linked == EPERM || linked == EMLINK) &&
        download::copyVerifiedInto(shared.path, destination, file)) {
      return true;
    }
  }
  return false;
}

void ModelDownload::offerSharedCopy(const AsrModel::File& file, const QString& destination) const {
  for (const SharedModelFile& shared : store_.options.sharedFiles) {
    if (shared.sha256 != file.sha256 || QFileInfo::exists(shared.path)) continue;
    // Only into a folder its owner already made: the store never creates another part's folders.
    if (!QFileInfo(QFileInfo(shared.path).absolutePath()).isDir()) continue;
    download::linkInto(destination, shared.path);
  }
}

QUrl ModelDownload::addressOf(const AsrModel::File& file) const {
  QUrl url = store_.options.baseURL;
  QString path = url.path();
  while (path.endsWith(u'/')) path.chop(1);
  QStringList pieces = model_.repository.split(u'/');
  pieces << QStringLiteral("resolve") << model_.revision << file.repositoryPath.split(u'/');
  for (const QString& piece : pieces) path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(piece));
  url.setPath(path, QUrl::StrictMode);
  return url;
}

Status<ModelStoreFailure> ModelDownload::fetch(const AsrModel::File& file, const QString& destination) {
  for (int attempt = 1;; ++attempt) {
    if (cancellation_.stop_requested()) return download::cancelled();
    bool retry = false;
    auto outcome = fetchOnce(file, destination, retry);
    if (outcome || !retry || attempt == ModelStore::attempts) return outcome;
    if (cancellation_.stop_requested()) return download::cancelled();
    if (!store_.options.clock->sleepFor(2.0 * attempt, cancellation_)) return download::cancelled();
  }
}

Status<ModelStoreFailure> ModelDownload::fetchOnce(const AsrModel::File& file, const QString& destination,
                                                   bool& retry) {
  // A retried file counts its bytes from zero again; report() keeps the total from going back.
  const qint64 completedBefore = completed_;
  auto received = store_.downloader.download(
      addressOf(file), file.size, [this, completedBefore, &file](qint64 bytes) { report(completedBefore + bytes, file.path); },
      cancellation_);
  if (!received) {
    const DownloadFailure& failure = received.error();
    if (std::holds_alternative<DownloadCancelled>(failure)) return download::cancelled();
    // A body longer than the pinned size can't be the pinned file.
    if (failure == DownloadFailure{VerifiedModelDownloadError::unexpectedSize}) {
      return unexpected(ModelStoreFailure{TidewrightAudioError::checksumMismatch(file.path)});
    }
    retry = true;
    return unexpected(download::storeFailure(failure));
  }
  const QString temporary = received->path;
  const auto discard = [&temporary] { QFile::remove(temporary); };
  if (cancellation_.stop_requested()) {
    discard();
    return download::cancelled();
  }
  if (received->httpStatus && (*received->httpStatus < 200 || *received->httpStatus > 299)) {
    discard();
    const int status = *received->httpStatus;
    // A client error is final, except "too many requests", which asks to come back later.
    retry = status < 400 || status > 499 || status == 429;
    return unexpected(ModelStoreFailure{TidewrightAudioError::downloadFailed(file.path, status)});
  }
  auto intact = StoredFiles::isIntact(temporary, file);
  if (!intact) {
    discard();
    retry = true;
    return unexpected(ModelStoreFailure{intact.error()});
  }
  if (!*intact) {
    discard();
    return unexpected(ModelStoreFailure{TidewrightAudioError::checksumMismatch(file.path)});
  }
  if (cancellation_.stop_requested()) {
    discard();
    return download::cancelled();
  }
  const auto placed = [&]() -> Status<FileSystemError> {
    if (auto made = platform::AppPaths::ensurePrivateDirectory(QFileInfo(destination).absolutePath()); !made) {
      return made;
    }
    // A folder where the file belongs can't be renamed over; a file or a link can, in one step.
    const QFileInfo existing(destination);
    if (existing.isDir() && !existing.isSymLink() && !QDir(destination).removeRecursively()) {
      return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
                                        QStringLiteral("Could not replace %1.").arg(destination)});
    }
    // Beside the destination first (a copy when the transfer folder is on another file system),
    // then renamed over whatever is there: never a moment without a file.
    const QString staged = download::stagedNameFor(destination);
    if (auto moved = platform::moveFile(temporary, staged); !moved) return moved;
    if (!download::renameOver(staged, destination)) {
      return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
                                        QStringLiteral("Could not replace %1.").arg(destination)});
    }
    return Done{};
  }();
  if (!placed) {
    discard();
    retry = true;
    return unexpected(ModelStoreFailure{placed.error()});
  }
  return Done{};
}

}  // namespace pellumar::TidewrightAudio::detail
