/*
 * Turns a store failure into text by visiting whichever alternative it holds.
 */
#include "pellumar/tidewright/store/ModelStoreFailure.h"

namespace pellumar::TidewrightAudio {

QString description(const ModelStoreFailure& failure) {
  // Each alternative of the variant needs an overload here, or std::visit won't compile;
  // cancellation is wrapped in a DownloadFailure to borrow the wording used there.
  struct Describe {
    QString operator()(const TidewrightAudioError& error) const { return error.errorDescription(); }
    QString operator()(const DownloadCancelled& cancelled) const { return pellumar::description(DownloadFailure{cancelled}); }
    QString operator()(const DownloadNetworkFailure& network) const { return network.message; }
    QString operator()(const FileSystemError& fileSystem) const { return fileSystem.message; }
  };
  return std::visit(Describe{}, failure);
}

}  // namespace pellumar::TidewrightAudio
