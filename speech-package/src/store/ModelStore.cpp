/*
 * Keeps each model in a folder of its own on disk and runs the slow work on it (download, recheck,
 * verify, remove) on detached threads that answer through futures. Jobs share the state and ask
 * for the folder's lock before they touch its files. A marker naming the revision, together with
 * matching file sizes, is the quick proof that a folder is complete. In this code digests are read
 * by verify and by the recheck that restores a missing marker, both off the caller's thread.
 */
#include "pellumar/tidewright/store/ModelStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <thread>

#include "pellumar/tidewright/store/ModelHubSetting.h"
#include "store/ModelDownload.h"
#include "store/ModelStoreState.h"
#include "store/StoredFiles.h"

namespace pellumar::TidewrightAudio {

namespace modelstore {

// Runs `work` on a thread of its own and answers its result through a future. The job holds the
// store's state, so the store may go while an operation finishes.
template <typename Result, typename Work>
QFuture<Result> onOwnThread(Work work) {
  // The thread's copy of this pointer keeps the promise alive after the function returns; a
  // QPromise destroyed before finish() would cancel its future.
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  // A detached thread frees itself when the work ends; a QThread would wait for a deleteLater
  // that a process quitting with the work just done never runs.
  std::thread([work = std::move(work), promise]() mutable {
    Result result = work();
    promise->addResult(std::move(result));
    promise->finish();
  }).detach();
  return future;
}

Unexpected<ModelStoreFailure> cancelled() { return unexpected(ModelStoreFailure{DownloadCancelled{}}); }

}  // namespace modelstore

// With root /r, repository a/b and revision c1, the folder is /r/Models/a/b/c1; variant int8 moves
// it to /r/Models/a/b/Variants/c1/int8. The revision is part of the path, so two revisions don't
// overwrite each other.
QString ModelStore::State::directory(const AsrModel& model) const {
  if (model.isLocalOnly()) return options.root + QStringLiteral("/LocalOnly/") + model.id;
  QString folder = options.root + QStringLiteral("/Models/") + model.repository;
  if (model.variant) return folder + QStringLiteral("/Variants/") + model.revision + u'/' + *model.variant;
  return folder + u'/' + model.revision;
}

bool ModelStore::State::isMarkedDownloaded(const AsrModel& model) const {
  if (model.isLocalOnly() || model.unpublishedReason) return false;
  const QString folder = directory(model);
  if (StoredFiles::readMarker(folder) != model.revision) return false;
  for (const AsrModel::File& file : model.files) {
    // A missing file has no size, and an empty optional never equals the pinned one, so absence
    // fails here too.
    if (StoredFiles::sizeOf(folder + u'/' + file.path) != file.size) return false;
  }
  return true;
}

// The options must be complete before they move into State, whose constructor builds the
// downloader from options.transport; a hub host set afterwards would not be in what the downloader
// was given.
Expected<std::shared_ptr<ModelStore>, TidewrightAudioError> ModelStore::create(ModelStoreOptions options) {
  auto base = ModelHubSetting::validated(options.baseURL.toString());
  if (!base) return unexpected(base.error());
  if (!options.clock || options.root.isEmpty() || options.temporaryFolder.isEmpty()) {
    return unexpected(TidewrightAudioError::invalidModelConfiguration(
        QStringLiteral("The model store needs a folder, a temporary folder and a clock")));
  }
  options.baseURL = *base;
  // Redirects may come back to the hub's own port as well as to the standard one.
  options.transport.hub.host = base->host();
  // QUrl gives -1 when the address names no port; an address ending in :8443 gives 8443.
  options.transport.hub.extraPort = base->port();
  auto state = std::make_shared<State>(std::move(options));
  return std::shared_ptr<ModelStore>(new ModelStore(std::move(state)));
}

Expected<QString, FileSystemError> ModelStore::defaultRoot(const FileLocations& locations) {
  auto support = locations.applicationSupportDirectory();
  if (!support) return unexpected(support.error());
  return *support + QStringLiteral("/TidewrightAudio");
}

QString ModelStore::transferFolder(const QString& root) { return root + QStringLiteral("/Downloads"); }

const QString& ModelStore::root() const { return state_->options.root; }

QString ModelStore::directory(const AsrModel& model) const { return state_->directory(model); }

QString ModelStore::compiledModelsDirectory() const { return state_->options.root + QStringLiteral("/CompiledModels"); }

// Reads the marker and sizes but no digests. When just the marker is missing, this call still
// answers false while a recheck runs; a later call answers true once that recheck has written the
// marker.
bool ModelStore::isDownloaded(const AsrModel& model) const {
  if (model.isLocalOnly() || model.unpublishedReason) return false;
  if (state_->isMarkedDownloaded(model)) return true;
  const QString folder = state_->directory(model);
  // A marker of another revision says the folder is not this one; only a missing marker is
  // worth a look at the files, and only when their sizes already agree.
  if (StoredFiles::readMarker(folder)) return false;
  for (const AsrModel::File& file : model.files) {
    if (StoredFiles::sizeOf(folder + u'/' + file.path) != file.size) return false;
  }
  (void)recheck(model);
  return false;
}

// Keeps one future per folder, finished ones included, so repeated isDownloaded calls don't hash
// the same files again. A false result therefore stays until a download or remove forgets it.
QFuture<bool> ModelStore::recheck(const AsrModel& model) const {
  const QString folder = state_->directory(model);
  // Held from the lookup to the emplace, so two callers can't both start a check. The job itself
  // doesn't take this mutex.
  std::lock_guard lock(state_->rechecksMutex);
  if (auto known = state_->rechecks.find(folder); known != state_->rechecks.end()) return known->second;
  auto check = modelstore::onOwnThread<bool>([state = state_, model, folder]() -> bool {
    if (model.isLocalOnly() || model.unpublishedReason) return false;
    auto held = state->folders.acquire(folder, std::stop_token(), /*create=*/false);
    // Looked at again under the folder's lock, because a download may have completed the folder
    // while this job waited.
    if (state->isMarkedDownloaded(model)) return true;
    if (StoredFiles::readMarker(folder)) return false;
    for (const AsrModel::File& file : model.files) {
      auto intact = StoredFiles::isIntact(folder + u'/' + file.path, file);
      if (!intact || !*intact) return false;
    }
    // Intact files still answer false if the marker can't be written, since isDownloaded relies on
    // it.
    return static_cast<bool>(StoredFiles::writeMarker(folder, model.revision));
  });
  state_->rechecks.emplace(folder, check);
  return check;
}

QFuture<Expected<QString, ModelStoreFailure>> ModelStore::download(const AsrModel& model, ProgressSink progress,
                                                                   std::stop_token cancellation) {
  using Result = Expected<QString, ModelStoreFailure>;
  return modelstore::onOwnThread<Result>([state = state_, model, progress = std::move(progress),
                                          cancellation]() -> Result {
    // Checked first, so a request cancelled before its thread runs reports the cancellation even
    // for a model that could not be downloaded anyway.
    if (cancellation.stop_requested()) return modelstore::cancelled();
    if (model.unpublishedReason) {
      return unexpected(ModelStoreFailure{TidewrightAudioError::invalidModelConfiguration(*model.unpublishedReason)});
    }
    if (model.isLocalOnly()) {
      return unexpected(ModelStoreFailure{TidewrightAudioError::invalidModelConfiguration(
          QStringLiteral("Local-only models cannot be downloaded; provide a model directory"))});
    }
    auto held = state->folders.acquire(state->directory(model), cancellation, /*create=*/true);
    if (!held) return modelstore::cancelled();
    auto downloaded = detail::ModelDownload(*state, model, progress, cancellation).run();
    // Dropped whether or not the download succeeded, because a check made earlier describes the
    // files as they were before it.
    state->forgetRecheck(state->directory(model));
    return downloaded;
  });
}

QFuture<Expected<bool, ModelStoreFailure>> ModelStore::verify(const AsrModel& model, std::stop_token cancellation) {
  using Result = Expected<bool, ModelStoreFailure>;
  return modelstore::onOwnThread<Result>([state = state_, model, cancellation]() -> Result {
    if (cancellation.stop_requested()) return modelstore::cancelled();
    if (model.isLocalOnly() || model.unpublishedReason) return false;
    // With no pinned files there is nothing to contradict, so the answer is true even if the
    // folder doesn't exist.
    if (model.files.empty()) return true;
    const QString folder = state->directory(model);
    auto held = state->folders.acquire(folder, cancellation, /*create=*/false);
    if (!held) return modelstore::cancelled();
    for (const AsrModel::File& file : model.files) {
      // Cancellation is seen between files; a digest already under way runs to its end first.
      if (cancellation.stop_requested()) return modelstore::cancelled();
      auto intact = StoredFiles::isIntact(folder + u'/' + file.path, file);
      // A file that can't be read is reported as an error and leaves the marker in place, unlike a
      // mismatch, which is proof against the folder.
      if (!intact) return unexpected(ModelStoreFailure{intact.error()});
      if (!*intact) {
        // Without this, a damaged file of the right size would still count as downloaded, because
        // isMarkedDownloaded compares sizes alone.
        StoredFiles::deleteMarker(folder);
        return false;
      }
    }
    return true;
  });
}

QFuture<Status<ModelStoreFailure>> ModelStore::remove(const AsrModel& model) {
  using Result = Status<ModelStoreFailure>;
  return modelstore::onOwnThread<Result>([state = state_, model]() -> Result {
    if (model.isLocalOnly()) {
      return unexpected(ModelStoreFailure{TidewrightAudioError::invalidModelConfiguration(
          QStringLiteral("Local-only model directories are managed by the caller"))});
    }
    const QString folder = state->directory(model);
    auto held = state->folders.acquire(folder, std::stop_token(), /*create=*/false);
    const QFileInfo info(folder);
    // exists() follows links, so a dangling link looks absent; isSymLink() catches it. A folder
    // that is already gone counts as success.
    if (!info.exists() && !info.isSymLink()) return Done{};
    state->forgetRecheck(folder);
    // A link in the folder's place is removed as a link, leaving its target's contents alone.
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(folder).removeRecursively() : QFile::remove(folder);
    if (!removed) {
      return unexpected(ModelStoreFailure{FileSystemError{FileSystemError::Kind::writeFailed,
                                                          QStringLiteral("Could not remove %1.").arg(folder)}});
    }
    return Done{};
  });
}

}  // namespace pellumar::TidewrightAudio
