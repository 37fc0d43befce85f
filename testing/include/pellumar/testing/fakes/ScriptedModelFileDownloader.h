#pragma once

#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pellumar/runtime/download/ModelSetDownloader.h"

namespace pellumar::testing {

// Stands in for the verified downloader under a set download: each requested file reports the
// phases its step of the script lists, then installs (a file of zeros of the expected size),
// fails as scripted, or waits for the test to release it. A stop requested while a file waits or
// reports ends it as a cancelled download. The files run on the set's download thread; every
// member may be called from the test's thread.
class ScriptedModelFileDownloader {
 public:
  struct Step {
    std::vector<VerifiedModelDownloadPhase> phases;
    // How the file ends after its phases: installed when none.
    std::optional<DownloadFailure> failure;
    // Waits after its phases until release() or a cancellation.
    bool holds = false;
  };

  // Steps for the files in the order they are requested from now on (the count starts again);
  // a file past the end installs at once.
  void script(std::vector<Step> steps);
  // Lets every held file go on to its scripted ending.
  void release();
  // The file names requested since the script was given, in order.
  QStringList requestedFiles() const;
  // A file is waiting for release() or a cancellation.
  bool isHolding() const;
  // Files that have ended, however they ended.
  int finishedCount() const;

  ModelSetDownloader::FileDownload function();

  // The SHA-256 of `size` zero bytes: the digest of a file this fake installs.
  static QString zerosSHA256(qint64 size);

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<Step> steps;
    QStringList requested;
    bool released = false;
    int holding = 0;
    int finished = 0;
  };
  static Expected<QString, DownloadFailure> run(State& state, const ModelDownloadRequest& request,
                                                const VerifiedModelDownloader::ProgressSink& progress,
                                                std::stop_token cancellation);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace pellumar::testing
