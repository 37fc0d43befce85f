#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/platform/network/ModelDownloadTransport.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "pellumar/tidewright/store/ModelStoreFailure.h"
#include "pellumar/tidewright/types/DownloadProgress.h"

namespace pellumar::TidewrightAudio {

// A pinned file that another part of the application may already keep elsewhere (the Parakeet TDT
// engine's copy of the v3 model). The store shares it by a hard link instead of a second copy.
struct SharedModelFile {
  QString sha256;
  QString path;
};

struct ModelStoreOptions {
  QString root;  // everything the store writes lies below it
  QUrl baseURL;  // the model hub's web root; must be HTTPS
  ModelDownloadTransport transport;
  QString temporaryFolder;  // where transfers put their files
  std::shared_ptr<const ContinuousClock> clock;  // the waits between attempts
  std::vector<SharedModelFile> sharedFiles;
};

// The speech package's models on disk: <root>/Models/<owner>/<name>/<revision> (or
// .../Variants/<revision>/<variant>) with ".tidewright-verified" holding the revision once every
// file passed its size and digest check. Operations on one model folder run one at a time, each on
// a thread of its own; different folders don't wait for each other.
class ModelStore {
 public:
  using ProgressSink = std::function<void(const DownloadProgress&)>;

  static constexpr const char* markerName = ".tidewright-verified";
  static constexpr int attempts = 3;

  // Touches nothing on disk. Refuses a base address that is not HTTPS and a missing clock.
  static Expected<std::shared_ptr<ModelStore>, TidewrightAudioError> create(ModelStoreOptions options);
  // "TidewrightAudio" in the user's data folder.
  static Expected<QString, FileSystemError> defaultRoot(const FileLocations& locations);

  const QString& root() const;
  // Path arithmetic only; any thread.
  QString directory(const AsrModel& model) const;
  QString compiledModelsDirectory() const;
  // Any thread. The marker naming the revision and every file at its pinned size; without a
  // marker, every file by size and digest.
  bool isDownloaded(const AsrModel& model) const;

  // Installs the model unless it is already, resuming file by file, and answers its folder.
  // `progress` (may be empty) is called on the download's thread; its bytes never go back and
  // never pass the model's total.
  QFuture<Expected<QString, ModelStoreFailure>> download(const AsrModel& model, ProgressSink progress,
                                                         std::stop_token cancellation);
  // Every file by size and digest; a failed check deletes the marker.
  QFuture<Expected<bool, ModelStoreFailure>> verify(const AsrModel& model, std::stop_token cancellation);
  // Deletes the model's folder, after any operation on it that is under way.
  QFuture<Status<ModelStoreFailure>> remove(const AsrModel& model);

  struct State;

 private:
  explicit ModelStore(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

}  // namespace pellumar::TidewrightAudio
