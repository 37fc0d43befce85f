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
  // <root>/Downloads: where the store's transfers put their files ("TidewrightAudio-<UUID>"),
  // made with the store's other folders on the first download.
  static QString transferFolder(const QString& root);
  static inline const QString transferPrefix = QStringLiteral("TidewrightAudio-");

  const QString& root() const;
  // Path arithmetic only; any thread.
  QString directory(const AsrModel& model) const;
  QString compiledModelsDirectory() const;
  // Any thread, never reading a file's content: the marker naming the revision and every file at
  // its pinned size. A folder with every file at its size but no marker (a download stopped just
  // before it, a full disk) answers false and has its files checked once, in the background (see
  // recheck): when they pass, the marker is written and the next question answers true.
  bool isDownloaded(const AsrModel& model) const;
  // The background check of a folder without its marker: every file by size and digest, writing
  // the marker when all pass. Started once per folder and remembered until a download or a remove
  // of it; a later call answers the same check.
  QFuture<bool> recheck(const AsrModel& model) const;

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
