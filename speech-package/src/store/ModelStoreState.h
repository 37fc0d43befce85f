#pragma once

#include "pellumar/tidewright/store/FileDownloader.h"
#include "pellumar/tidewright/store/ModelStore.h"
#include <QFuture>
#include <map>
#include <mutex>

#include "store/FolderLocks.h"

namespace pellumar::TidewrightAudio {

// What every operation of a store shares; it lives as long as the store or its last operation.
struct ModelStore::State {
  explicit State(ModelStoreOptions given)
      : options(std::move(given)), downloader(options.transport, options.temporaryFolder) {}

  ModelStoreOptions options;
  FileDownloader downloader;
  detail::FolderLocks& folders = detail::FolderLocks::process();
  // The checks of folders found without their marker, by folder; a download or a remove of the
  // folder forgets its check.
  std::mutex rechecksMutex;
  std::map<QString, QFuture<bool>> rechecks;
  void forgetRecheck(const QString& folder) {
    std::lock_guard lock(rechecksMutex);
    rechecks.erase(folder);
  }

  QString directory(const AsrModel& model) const;
  // The marker names the revision and every file has its pinned size.
  bool isMarkedDownloaded(const AsrModel& model) const;
};

}  // namespace pellumar::TidewrightAudio
