#pragma once

#include <stop_token>

#include "pellumar/tidewright/store/ModelStore.h"
#include "store/ModelStoreState.h"

namespace pellumar::TidewrightAudio::detail {

// One download of a model into its folder, on the calling thread, with the folder already held.
class ModelDownload {
 public:
  ModelDownload(const ModelStore::State& store, const AsrModel& model, ModelStore::ProgressSink progress,
                std::stop_token cancellation);

  Expected<QString, ModelStoreFailure> run();

 private:
  Status<ModelStoreFailure> place(const AsrModel::File& file, const QString& destination);
  Status<ModelStoreFailure> fetch(const AsrModel::File& file, const QString& destination);
  Status<ModelStoreFailure> fetchOnce(const AsrModel::File& file, const QString& destination, bool& retry);
  bool linkSharedCopy(const AsrModel::File& file, const QString& destination) const;
  void offerSharedCopy(const AsrModel::File& file, const QString& destination) const;
  QUrl addressOf(const AsrModel::File& file) const;
  // Reports completed bytes that never go back and never pass the total.
  void report(qint64 completed, const QString& currentFile);

  const ModelStore::State& store_;
  const AsrModel& model_;
  ModelStore::ProgressSink progress_;
  std::stop_token cancellation_;
  qint64 completed_ = 0;  // bytes of the files before the one in hand
  qint64 reported_ = 0;
};

}  // namespace pellumar::TidewrightAudio::detail
