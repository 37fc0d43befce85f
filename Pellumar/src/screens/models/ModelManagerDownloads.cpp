// Engine downloads: one slot and one published record per engine, every write fenced by the
// download's own id, so that a cancelled or replaced run never touches a newer one.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

PELLUMAR_LOG_CATEGORY(modelDownloadsLog, "ModelDownloads")

namespace pellumar::app {

namespace {

bool isCancellation(const DownloadFailure& failure) { return std::holds_alternative<DownloadCancelled>(failure); }

}  // namespace

void ModelManagerViewModel::setDownloadState(const QString& id, std::optional<EngineDownloadState> state) {
  const auto found = engineDownloadStates_.find(id);
  if (!state) {
    if (found == engineDownloadStates_.end()) return;
    engineDownloadStates_.erase(found);
  } else {
    if (found != engineDownloadStates_.end() && found->second == *state) return;
    engineDownloadStates_[id] = *state;
  }
  emit engineDownloadStatesChanged();
}

void ModelManagerViewModel::setDownloadFailure(const QString& id, std::optional<EngineDownloadFailure> failure) {
  const auto found = engineDownloadFailures_.find(id);
  if (!failure) {
    if (found == engineDownloadFailures_.end()) return;
    engineDownloadFailures_.erase(found);
  } else {
    if (found != engineDownloadFailures_.end() && found->second == *failure) return;
    engineDownloadFailures_[id] = *failure;
  }
  emit engineDownloadFailuresChanged();
}

std::optional<EngineDownloadFailure> ModelManagerViewModel::engineDownloadFailure(const QString& id) const {
  const auto found = engineDownloadFailures_.find(EngineIdentifiers::canonical(id));
  if (found == engineDownloadFailures_.end()) return std::nullopt;
  return found->second;
}

bool ModelManagerViewModel::isDownloadingEngine(const QString& id) const {
  return engineDownloadStates_.count(EngineIdentifiers::canonical(id)) > 0;
}

std::optional<double> ModelManagerViewModel::engineDownloadProgress(const QString& id) const {
  const auto found = engineDownloadStates_.find(EngineIdentifiers::canonical(id));
  if (found == engineDownloadStates_.end()) return std::nullopt;
  return found->second.progress;
}

bool ModelManagerViewModel::isPreparingEngine(const QString& id) const {
  const auto found = engineDownloadStates_.find(EngineIdentifiers::canonical(id));
  return found != engineDownloadStates_.end() && found->second.isPreparing;
}

QVariantMap ModelManagerViewModel::engineDownloadStateMap() const {
  QVariantMap map;
  for (const auto& [id, state] : engineDownloadStates_) {
    map.insert(id, QVariantMap{{QStringLiteral("progress"), state.progress},
                               {QStringLiteral("isVerifying"), state.isVerifying},
                               {QStringLiteral("isPreparing"), state.isPreparing}});
  }
  return map;
}

bool ModelManagerViewModel::holdsSlot(const QString& id, const QUuid& downloadID) const {
  const auto found = engineDownloadSlots_.find(id);
  return found != engineDownloadSlots_.end() && found->second.downloadID == downloadID;
}

bool ModelManagerViewModel::downloadEngine(const VerifiedEngine& engine, bool thenSelect) {
  const QString id = EngineIdentifiers::canonical(engine.descriptor.id);
  // Engine downloads may run side by side, but not beside a formatting download.
  if (engineDownloadSlots_.count(id) || vornPolishDownloadTask_) {
    const QString busy = tr("Another model is downloading. Wait for it to finish, then try again.");
    setErrorMessage(busy);
    // The same engine's own download goes on, and its card shows that, not a refusal.
    if (!engineDownloadSlots_.count(id)) setDownloadFailure(id, EngineDownloadFailure::notStartedBecause(busy));
    return false;
  }
  // Nobody fetches gigabytes that this computer cannot run.
  if (!runsOnThisComputer(id)) {
    setErrorMessage(unsupportedReason(id));
    setDownloadFailure(id, EngineDownloadFailure::notStartedBecause(unsupportedReason(id)));
    return false;
  }
  const LanguageProfile profile = currentProfile();
  setErrorMessage(std::nullopt);
  setDownloadFailure(id, std::nullopt);
  setDownloadState(id, EngineDownloadState{});
  const QUuid downloadID = QUuid::createUuid();
  auto stop = std::make_shared<std::stop_source>();
  engineDownloadSlots_[id] = EngineDownloadSlot{downloadID, stop};

  // The one route that runs here: a single pinned file into the models folder.
  const auto model = whisperModel(id);
  const std::optional<QString> filename = engine.downloadFilename() ? engine.downloadFilename()
                                          : model                   ? std::optional<QString>(model->filename)
                                                                    : std::nullopt;
  std::optional<DownloadFailure> refused;
  const auto folder = dependencies_.locations ? VerifiedModelCatalog::modelsDirectory(*dependencies_.locations)
                                              : Expected<QString, FileSystemError>(unexpected(FileSystemError{
                                                    FileSystemError::Kind::notFound, tr("No models folder is set.")}));
  using Result = Expected<QString, DownloadFailure>;
  QPointer<ModelManagerViewModel> self(this);
  const auto set = dependencies_.modelSets.engines.find(id);
  const bool isSet = set != dependencies_.modelSets.engines.end();
  if (isSet && folder) {
    auto progress = [self, id, downloadID](ModelSetProgress report) {
      QMetaObject::invokeMethod(
          qApp,
          [self, id, downloadID, report] {
            if (self) self->applySetProgress(id, downloadID, report);
          },
          Qt::QueuedConnection);
    };
    auto running = ModelSetDownloader(dependencies_.downloader, dependencies_.setFileDownload)
                       .download(set->second, *folder, std::move(progress), stop->get_token());
    keepUntilFinished(stop, QFuture<void>(running));
    // Always through the event loop: a download that ends at once (a refused address) must not
    // finish inside the call that started it, whichever thread gets there first.
    running.then(QtFuture::Launch::Sync, [self, id, downloadID, thenSelect, profile, where = set->second.folder(*folder)](
                                             const Status<DownloadFailure>& result) {
      const Result outcome = result ? Result(where) : Result(unexpected(result.error()));
      QMetaObject::invokeMethod(
          qApp,
          [self, id, downloadID, thenSelect, profile, outcome] {
            if (self) self->finishDownload(id, downloadID, thenSelect, profile, outcome);
          },
          Qt::QueuedConnection);
    });
    return true;
  }
  if (!isSet && (!filename || !engine.downloadURL || !engine.sha256 || !engine.fileSizeBytes || !engine.sourceRevision)) {
    refused = DownloadFailure{VerifiedModelDownloadError::invalidSource};
  } else if (!folder) {
    refused = DownloadFailure{folder.error()};
  } else {
    ModelDownloadRequest request{*engine.downloadURL, *engine.sourceRevision, *filename,
                                 *engine.fileSizeBytes, *engine.sha256,       *folder};
    const QFileInfo placed(QDir(*folder).filePath(*filename));
    if (placed.isFile() && placed.size() == *engine.fileSizeBytes) {
      checkPlacedCopy(id, downloadID, thenSelect, profile, std::move(request), stop);
    } else {
      startFileDownload(id, downloadID, thenSelect, profile, std::move(request), stop);
    }
    return true;
  }
  // Ends as a task of its own, as every download does, after the caller has returned.
  QMetaObject::invokeMethod(
      this,
      [self, id, downloadID, thenSelect, profile, failure = *refused] {
        if (self) self->finishDownload(id, downloadID, thenSelect, profile, Result(unexpected(failure)));
      },
      Qt::QueuedConnection);
  return true;
}

void ModelManagerViewModel::startFileDownload(const QString& id, const QUuid& downloadID, bool thenSelect,
                                              const LanguageProfile& profile, ModelDownloadRequest request,
                                              std::shared_ptr<std::stop_source> stop) {
  using Result = Expected<QString, DownloadFailure>;
  QPointer<ModelManagerViewModel> self(this);
  // Reports come from the download's thread; each is applied on the main thread, in order.
  auto progress = [self, id, downloadID](VerifiedModelDownloadPhase phase) {
    QMetaObject::invokeMethod(
        qApp,
        [self, id, downloadID, phase] {
          if (self) self->applyPhase(id, downloadID, phase);
        },
        Qt::QueuedConnection);
  };
  auto download = dependencies_.downloader.download(std::move(request), std::move(progress), stop->get_token());
  keepUntilFinished(stop, QFuture<void>(download));
  // Through the event loop: a download that ends at once (a refused address) must not finish
  // inside the call that started it.
  download.then(QtFuture::Launch::Sync, [self, id, downloadID, thenSelect, profile](const Result& result) {
    QMetaObject::invokeMethod(
        qApp,
        [self, id, downloadID, thenSelect, profile, result] {
          if (self) self->finishDownload(id, downloadID, thenSelect, profile, result);
        },
        Qt::QueuedConnection);
  });
}

void ModelManagerViewModel::checkPlacedCopy(const QString& id, const QUuid& downloadID, bool thenSelect,
                                            const LanguageProfile& profile, ModelDownloadRequest request,
                                            std::shared_ptr<std::stop_source> stop) {
  using Result = Expected<QString, DownloadFailure>;
  // The card shows the check, so that a press with no network to reach still visibly does something.
  setDownloadState(id, EngineDownloadState{1.0, true, false});
  QPointer<ModelManagerViewModel> self(this);
  const QString path = QDir(request.destinationDirectory).filePath(request.filename);
  verificationQueue_->post([self, id, downloadID, thenSelect, profile, request = std::move(request), stop, path] {
    const auto digest = FileDigest::sha256Hex(path);
    const bool matches = digest && digest->compare(request.expectedSHA256, Qt::CaseInsensitive) == 0;
    QMetaObject::invokeMethod(
        qApp,
        [self, id, downloadID, thenSelect, profile, request, stop, path, matches] {
          // A cancel meanwhile took the slot: nothing of this check is shown.
          if (!self || !self->holdsSlot(id, downloadID)) return;
          if (matches) return self->finishDownload(id, downloadID, thenSelect, profile, Result(path));
          self->setDownloadState(id, EngineDownloadState{});
          self->startFileDownload(id, downloadID, thenSelect, profile, request, stop);
        },
        Qt::QueuedConnection);
  });
}

void ModelManagerViewModel::applyPhase(const QString& id, const QUuid& downloadID, VerifiedModelDownloadPhase phase) {
  if (!holdsSlot(id, downloadID) || !engineDownloadStates_.count(id)) return;
  EngineDownloadState state = engineDownloadStates_[id];
  if (phase.kind == VerifiedModelDownloadPhase::Kind::verifying) {
    state.progress = 1.0;
    state.isVerifying = true;
  } else {
    state.progress = std::min(phase.fraction, 1.0);
    state.isVerifying = false;
  }
  setDownloadState(id, state);
}

void ModelManagerViewModel::applySetProgress(const QString& id, const QUuid& downloadID, ModelSetProgress progress) {
  // A record removed by a cancel is never made again by a late report.
  if (!holdsSlot(id, downloadID) || !engineDownloadStates_.count(id)) return;
  EngineDownloadState state = engineDownloadStates_[id];
  state.progress = progress.fraction;
  state.isVerifying = progress.verifying;
  setDownloadState(id, state);
}

void ModelManagerViewModel::finishDownload(const QString& id, const QUuid& downloadID, bool thenSelect,
                                           const LanguageProfile& profile, const Expected<QString, DownloadFailure>& result) {
  auto ended = qScopeGuard([this] { emit downloadEnded(); });
  // A cancelled or replaced run ends silently: the slot it would write to is no longer its own.
  if (!holdsSlot(id, downloadID)) return;
  if (result) {
    if (startPreparation(id, downloadID, thenSelect, profile)) return;
    // The download ends once the folder's survey is back.
    ended.dismiss();
    finishOnceSurveyed(id, downloadID, thenSelect, profile, true);
    return;
  }
  if (!isCancellation(result.error())) {
    setErrorMessage(description(result.error()));
    EngineDownloadFailure failure = EngineDownloadFailure::of(result.error());
    failure.byHand = byHandInstruction(id);
    qCInfo(modelDownloadsLog, "The download of %s failed: %s", qUtf8Printable(id), qUtf8Printable(failure.detail));
    setDownloadFailure(id, failure);
    // Nothing is left waiting for a download that failed.
    if (pendingEngineSelectionID_ == id) setPendingEngineSelectionID(std::nullopt);
  }
  // Whatever a failed download left in the folder is counted again.
  refreshEngineInstallStatusInTheBackground();
  cleanUpDownload(id, downloadID);
}

void ModelManagerViewModel::finishOnceSurveyed(const QString& id, const QUuid& downloadID, bool thenSelect,
                                               const LanguageProfile& profile, bool endsDownload) {
  surveyInTheBackground([this, id, downloadID, thenSelect, profile, endsDownload] {
    const auto ended = qScopeGuard([this, endsDownload] {
      if (endsDownload) emit downloadEnded();
    });
    // A Cancel while the folder was looked at took the slot: nothing is selected.
    if (!holdsSlot(id, downloadID)) return;
    downloadSucceeded(id, thenSelect, profile);
    cleanUpDownload(id, downloadID);
  });
}

bool ModelManagerViewModel::startPreparation(const QString& id, const QUuid& downloadID, bool thenSelect,
                                             const LanguageProfile& profile) {
  const auto slot = engineDownloadSlots_.find(id);
  if (slot == engineDownloadSlots_.end()) return false;
  std::optional<Callbacks::Preparation> preparing = callbacks_.prepareDownloadedEngine(id, slot->second.stop->get_token());
  if (!preparing) return false;
  // The card stays busy, full, while the model is made ready: a Cancel now stops the preparation.
  setDownloadState(id, EngineDownloadState{1.0, false, true});
  keepUntilFinished(slot->second.stop, QFuture<void>(*preparing));
  QPointer<ModelManagerViewModel> self(this);
  preparing->then(QtFuture::Launch::Sync, [self, id, downloadID, thenSelect, profile](const Status<QString>& prepared) {
    QMetaObject::invokeMethod(
        qApp,
        [self, id, downloadID, thenSelect, profile, prepared] {
          if (self) self->finishPreparation(id, downloadID, thenSelect, profile, prepared);
        },
        Qt::QueuedConnection);
  });
  return true;
}

void ModelManagerViewModel::finishPreparation(const QString& id, const QUuid& downloadID, bool thenSelect,
                                              const LanguageProfile& profile, const Status<QString>& prepared) {
  // A Cancel took the slot: the record went with it, and nothing is selected.
  if (!holdsSlot(id, downloadID)) return;
  if (prepared) {
    // The download ended when its files were in place; its card stays busy until the survey.
    finishOnceSurveyed(id, downloadID, thenSelect, profile, false);
    return;
  }
  // The files stay; the engine's next load prepares it again.
  setErrorMessage(prepared.error());
  if (pendingEngineSelectionID_ == id) setPendingEngineSelectionID(std::nullopt);
  refreshEngineInstallStatusInTheBackground();
  cleanUpDownload(id, downloadID);
}

void ModelManagerViewModel::downloadSucceeded(const QString& id, bool thenSelect, const LanguageProfile& profile) {
  // The downloader installs a file only at its pinned size and digest: it is verified already.
  if (whisperModel(id)) {
    QSet<QString> installed = installedModelIDs_;
    installed.insert(id);
    downloadedDuringVerification_.insert(id);
    setInstalledModelIDs(installed);
  }
  // The folder's survey made just before tells the engines counted by their files.
  applyEngineInstallStatus();
  if (!installedEngineIDs_.contains(id)) {
    const VerifiedEngine* engine = catalogueEngine(id);
    const QString incomplete =
        tr("%1 was downloaded, but its files are not complete in the models folder, so it was not selected.")
            .arg(engine ? engine->descriptor.displayName : id);
    setErrorMessage(incomplete);
    setDownloadFailure(id, EngineDownloadFailure{EngineDownloadFailure::Kind::notSaved, incomplete, incomplete, QString()});
    if (pendingEngineSelectionID_ == id) setPendingEngineSelectionID(std::nullopt);
    callbacks_.selectionInvalidated();
    return;
  }
  const LanguageProfile now = currentProfile();
  if (thenSelect && pendingEngineSelectionID_ == id && now.inputLanguageCode == profile.inputLanguageCode &&
      now.outputMode == profile.outputMode) {
    selectEngine(id, true);
    return;
  }
  callbacks_.selectionInvalidated();
}

QString ModelManagerViewModel::byHandInstruction(const QString& id) const {
  // Only a single pinned file can be placed by hand: a set of files has a layout of its own.
  if (dependencies_.modelSets.engines.count(id)) return {};
  const VerifiedEngine* engine = catalogueEngine(id);
  const auto model = whisperModel(id);
  const std::optional<QString> filename = engine && engine->downloadFilename() ? engine->downloadFilename()
                                          : model ? std::optional<QString>(model->filename)
                                                  : std::nullopt;
  const auto folder = dependencies_.locations ? VerifiedModelCatalog::modelsDirectory(*dependencies_.locations)
                                              : Expected<QString, FileSystemError>(unexpected(FileSystemError{}));
  if (!filename || !folder) return {};
  return tr("Without a connection, put the file %1 from another computer into %2, then press Retry.")
      .arg(*filename, QDir::toNativeSeparators(*folder));
}

void ModelManagerViewModel::cleanUpDownload(const QString& id, const QUuid& downloadID) {
  if (!holdsSlot(id, downloadID)) return;
  engineDownloadSlots_.erase(id);
  setDownloadState(id, std::nullopt);
  refreshEngineSelection();
  startQueuedEnhancementIfPossible();
}

void ModelManagerViewModel::cancelEngineDownload(const QString& id) {
  const QString canonical = EngineIdentifiers::canonical(id);
  if (const auto found = engineDownloadSlots_.find(canonical); found != engineDownloadSlots_.end()) {
    found->second.stop->request_stop();
    engineDownloadSlots_.erase(found);
  }
  setDownloadState(canonical, std::nullopt);
  setDownloadFailure(canonical, std::nullopt);
  if (pendingEngineSelectionID_ == canonical) setPendingEngineSelectionID(std::nullopt);
  startQueuedEnhancementIfPossible();
}

}  // namespace pellumar::app
