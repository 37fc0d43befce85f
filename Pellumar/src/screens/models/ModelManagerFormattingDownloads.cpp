// Formatting-model downloads: one bundle at a time, at most one more waiting, and none while an
// engine downloads. Every write is fenced by the download's own id.
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <utility>

#include "flow/textmodel/InstalledTextModelFile.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "screens/models/EngineCardSpec.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar::app {

// The reverse of formattingCardID. Ids are compared exactly and nothing is normalised here, so
// another spelling of the same id finds no choice.
std::optional<VornPolishModelChoice> ModelManagerViewModel::formattingChoice(const QString& id) const {
  for (const auto& [choice, set] : dependencies_.modelSets.formatting) {
    if (set.id == id) return choice;
  }
  return std::nullopt;
}

// The pointer leads into the map held by dependencies_, so callers neither own nor free it. It is
// null for a choice that has no model set, which each caller has to check.
const PinnedModelSet* ModelManagerViewModel::formattingBundle(VornPolishModelChoice choice) const {
  const auto found = dependencies_.modelSets.formatting.find(choice);
  return found == dependencies_.modelSets.formatting.end() ? nullptr : &found->second;
}

// Falls back in steps: the title of the picker card with the bundle's id, then the bundle's id,
// and for a choice without a bundle its own text.
QString ModelManagerViewModel::formattingTitle(VornPolishModelChoice choice) const {
  const PinnedModelSet* bundle = formattingBundle(choice);
  if (!bundle) return VornPolishModelChoices::toString(choice);
  for (const auto& card : EngineCardSpec::picker()) {
    if (card.id == bundle->id) return card.title;
  }
  return bundle->id;
}

// Empty text means that nothing is downloading, or that the choice has no bundle.
QString ModelManagerViewModel::downloadingEnhancementText() const {
  const PinnedModelSet* bundle = downloadingEnhancement_ ? formattingBundle(*downloadingEnhancement_) : nullptr;
  return bundle ? bundle->id : QString();
}

QString ModelManagerViewModel::queuedEnhancementText() const {
  const PinnedModelSet* bundle = queuedEnhancement_ ? formattingBundle(*queuedEnhancement_) : nullptr;
  return bundle ? bundle->id : QString();
}

// An invalid QVariant means there is no progress at all, which a reader can tell from 0.0, a
// download that has just begun.
QVariant ModelManagerViewModel::enhancementDownloadProgressValue() const {
  return enhancementDownloadProgress_ ? QVariant(*enhancementDownloadProgress_) : QVariant();
}

// Like the three setters below, this stores the value before it signals, so a listener reads the
// new one, and stays silent when nothing changed: a progress of 0.5 reported twice signals once.
void ModelManagerViewModel::setDownloadingEnhancement(std::optional<VornPolishModelChoice> choice) {
  if (downloadingEnhancement_ == choice) return;
  downloadingEnhancement_ = choice;
  emit downloadingEnhancementChanged();
}

void ModelManagerViewModel::setQueuedEnhancement(std::optional<VornPolishModelChoice> choice) {
  if (queuedEnhancement_ == choice) return;
  queuedEnhancement_ = choice;
  emit queuedEnhancementChanged();
}

void ModelManagerViewModel::setEnhancementDownloadProgress(std::optional<double> progress) {
  if (enhancementDownloadProgress_ == progress) return;
  enhancementDownloadProgress_ = progress;
  emit enhancementDownloadProgressChanged();
}

void ModelManagerViewModel::setVerifyingEnhancement(bool verifying) {
  if (isVerifyingEnhancement_ == verifying) return;
  isVerifyingEnhancement_ = verifying;
  emit isVerifyingEnhancementChanged();
}

bool ModelManagerViewModel::isDownloadingEnhancement(VornPolishModelChoice choice) const {
  return downloadingEnhancement_ == choice;
}

bool ModelManagerViewModel::isEnhancementInstalled(VornPolishModelChoice choice) const {
  // A partial download is no model: every pinned file must be there at its size.
  return InstalledSpeechEngines::isFormattingInstalled(choice, dependencies_.modelSets.formatting, modelsDirectory());
}

InstalledSpeechEngines::FormattingSource ModelManagerViewModel::formattingSource(VornPolishModelChoice choice) const {
  return InstalledSpeechEngines::formattingSource(
      choice, dependencies_.modelSets.formatting, modelsDirectory(),
      [this](const PinnedModelSet& bundle) -> std::optional<QString> {
        // Asked first, because textModelCheckReason may queue the reading of a whole file, which
        // is pointless for a model that cannot run here.
        if (!runsOnThisComputer(bundle.id)) return unsupportedReason(bundle.id);
        return textModelCheckReason(bundle);
      });
}

// Answers why the text model cannot be used yet, or nothing when no reason is known. A remembered
// good verdict gives no reason, a bad one gives the verifier's error, and no verdict yet queues a
// check and says so. It is called from const getters, so it must not block on the digest.
std::optional<QString> ModelManagerViewModel::textModelCheckReason(const PinnedModelSet& bundle) const {
  const PinnedModelSet* textModel = formattingBundle(InstalledTextModelFiles::textModelChoice);
  const auto cache = dependencies_.verificationCache;
  // Other bundles are not checked this way, and without a cache there is nowhere to keep a
  // verdict.
  if (!textModel || textModel->id != bundle.id || !cache) return std::nullopt;
  const std::optional<QString> folder = modelsDirectory();
  // A file not at its size is not there at all, which the card already says.
  if (!folder || !bundle.isInstalled(*folder)) return std::nullopt;
  // The file's attributes only: its digest is read on the verification queue, never here.
  const std::optional<bool> verdict = InstalledTextModelFiles::rememberedVerdict(bundle, folder, *cache);
  if (verdict && *verdict) return std::nullopt;
  if (verdict) return ModelArtifactVerifier::description(ModelArtifactVerifier::VerificationError::invalidArtifact);
  // The exchange raises the flag and returns its old value, so one check is queued however many
  // screens ask: of three calls in a row the first posts, and the other two only get the text
  // below.
  if (!std::exchange(textModelCheckPending_, true)) {
    QPointer<ModelManagerViewModel> self(const_cast<ModelManagerViewModel*>(this));
    // The task takes its own copies of what it reads, and touches self only in the call posted
    // back to the application's thread, where the QPointer can be tested before use.
    verificationQueue_->post([self, bundle, folder, cache, abandon = abandonVerification_] {
      (void)InstalledTextModelFiles::verifiedFile(bundle, folder, *cache);
      // Looked at after the digest was read, since the flag may have been raised meanwhile; then
      // nothing is posted back.
      if (abandon->load()) return;
      QMetaObject::invokeMethod(
          qApp,
          [self] {
            if (!self) return;
            // Lowered before the signal, so that a listener asking again at once can queue a new
            // check if there is still no verdict.
            self->textModelCheckPending_ = false;
            // Every screen that counts the model reads it again, now with the verdict.
            emit self->localInventoryChanged();
          },
          Qt::QueuedConnection);
    });
  }
  return tr("The downloaded model is being checked.");
}

// No reason can mean two things: the choice works by rules alone, or its source reports nothing
// missing.
std::optional<QString> ModelManagerViewModel::formattingUnreadyReason(VornPolishModelChoice choice) const {
  const auto source = formattingSource(choice);
  if (source.kind == InstalledSpeechEngines::FormattingKind::rulesOnly) return std::nullopt;
  return source.missingReason;
}

bool ModelManagerViewModel::isFormattingInstalled(VornPolishModelChoice choice) const {
  // The rules need no model, so they are never an installed one.
  const auto source = formattingSource(choice);
  return source.kind != InstalledSpeechEngines::FormattingKind::rulesOnly && source.isReady();
}

std::optional<qint64> ModelManagerViewModel::formattingBundleBytes(VornPolishModelChoice choice) const {
  const PinnedModelSet* bundle = formattingBundle(choice);
  return bundle ? std::optional<qint64>(bundle->bundleSizeBytes()) : std::nullopt;
}

bool ModelManagerViewModel::isFormattingPublished(VornPolishModelChoice choice) const {
  const PinnedModelSet* bundle = formattingBundle(choice);
  return bundle && bundle->isPinned();
}

// Formatting failures share the engines' map. They are stored under the bundle's id as it stands
// but looked up in canonical form, so a bundle's id has to be canonical already.
std::optional<EngineDownloadFailure> ModelManagerViewModel::formattingDownloadFailure(VornPolishModelChoice choice) const {
  const PinnedModelSet* bundle = formattingBundle(choice);
  return bundle ? engineDownloadFailure(bundle->id) : std::nullopt;
}

QString ModelManagerViewModel::formattingUnsupportedReason(VornPolishModelChoice choice) const {
  const PinnedModelSet* bundle = formattingBundle(choice);
  return bundle ? unsupportedReason(bundle->id) : QString();
}

// Refuses, queues or starts. Once the slot is taken, each ending, even a missing folder, goes
// through finishEnhancementDownload by way of the event loop, so the caller has returned before
// the download can end.
void ModelManagerViewModel::downloadEnhancement(VornPolishModelChoice choice) {
  const PinnedModelSet* bundle = formattingBundle(choice);
  if (!bundle) return;
  // Nobody fetches a model this computer cannot run.
  if (!runsOnThisComputer(bundle->id)) {
    setErrorMessage(unsupportedReason(bundle->id));
    return;
  }
  // Nor one whose files no pin names: what arrived could not be verified.
  if (!bundle->isPinned()) {
    setErrorMessage(tr("No version of this model that runs on this computer is published yet."));
    return;
  }
  const bool free = engineDownloadSlots_.empty() && !vornPolishDownloadTask_;
  if (!free) {
    // Asking again for the running model changes nothing; queued, it would be fetched a second
    // time.
    if (downloadingEnhancement_ == choice) return;
    // There is one waiting place, and the latest request takes it: with A running, asking for B
    // and then C leaves C waiting and B dropped.
    setQueuedEnhancement(choice);
    return;
  }
  setQueuedEnhancement(std::nullopt);
  setErrorMessage(std::nullopt);
  setDownloadFailure(bundle->id, std::nullopt);
  setVerifyingEnhancement(false);
  setDownloadingEnhancement(choice);
  setEnhancementDownloadProgress(0.0);
  const QUuid downloadID = QUuid::createUuid();
  // The id and the stop source do different jobs. The id tells this run's late calls from those of
  // a newer run, while a non-null task marks the slot as taken, which downloadEngine tests too.
  vornPolishDownloadID_ = downloadID;
  auto stop = std::make_shared<std::stop_source>();
  vornPolishDownloadTask_ = stop;

  QPointer<ModelManagerViewModel> self(this);
  const auto folder = dependencies_.locations ? VerifiedModelCatalog::modelsDirectory(*dependencies_.locations)
                                              : Expected<QString, FileSystemError>(unexpected(FileSystemError{
                                                    FileSystemError::Kind::notFound, tr("No models folder is set.")}));
  if (!folder) {
    // State and slot are already set by now, so the failure takes the usual ending, which clears
    // them and starts whatever waits.
    QMetaObject::invokeMethod(
        this,
        [self, downloadID, failure = DownloadFailure{folder.error()}] {
          if (self) self->finishEnhancementDownload(downloadID, Status<DownloadFailure>(unexpected(failure)));
        },
        Qt::QueuedConnection);
    return;
  }
  // Each report is passed on to the application's thread, as the setters and their signals belong
  // there; the id goes along so that a report from an old run can be dropped.
  auto progress = [self, downloadID](ModelSetProgress report) {
    QMetaObject::invokeMethod(
        qApp,
        [self, downloadID, report] {
          if (self) self->applyEnhancementProgress(downloadID, report);
        },
        Qt::QueuedConnection);
  };
  auto running = ModelSetDownloader(dependencies_.downloader, dependencies_.setFileDownload)
                     .download(*bundle, *folder, std::move(progress), stop->get_token());
  keepUntilFinished(stop, QFuture<void>(running));
  // The end is posted behind the reports the download posted before it: a download that ends
  // before this line is reached would otherwise finish here, and its reports would find it over.
  running.then(QtFuture::Launch::Sync, [self, downloadID](const Status<DownloadFailure>& result) {
    QMetaObject::invokeMethod(
        qApp,
        [self, downloadID, result] {
          if (self) self->finishEnhancementDownload(downloadID, result);
        },
        Qt::QueuedConnection);
  });
}

void ModelManagerViewModel::applyEnhancementProgress(const QUuid& downloadID, ModelSetProgress progress) {
  // After a cancel the stored id is empty, and after a restart it is another one; both differ from
  // the id of a late report.
  if (vornPolishDownloadID_ != downloadID) return;
  setVerifyingEnhancement(progress.verifying);
  setEnhancementDownloadProgress(progress.fraction);
}

void ModelManagerViewModel::finishEnhancementDownload(const QUuid& downloadID, const Status<DownloadFailure>& result) {
  // The guard covers the early return below, so a superseded run still announces its end. The full
  // path dismisses it and leaves the signal to the survey's callback.
  auto ended = qScopeGuard([this] { emit downloadEnded(); });
  // Cancelled or superseded: the later download owns the state.
  if (vornPolishDownloadID_ != downloadID) return;
  if (!result && !std::holds_alternative<DownloadCancelled>(result.error())) {
    setErrorMessage(description(result.error()));
    // Told on the card that failed too, in the words a user can act on, with its Retry.
    if (const PinnedModelSet* bundle = downloadingEnhancement_ ? formattingBundle(*downloadingEnhancement_) : nullptr)
      setDownloadFailure(bundle->id, EngineDownloadFailure::of(result.error()));
  }
  // The download checked the text model's digest before it kept the file: that is remembered, so
  // the card counts it at once.
  if (result && downloadingEnhancement_ == InstalledTextModelFiles::textModelChoice && dependencies_.verificationCache) {
    if (const PinnedModelSet* bundle = formattingBundle(*downloadingEnhancement_))
      InstalledTextModelFiles::rememberVerified(*bundle, modelsDirectory(), *dependencies_.verificationCache);
  }
  // Comes after the two blocks above, which read the downloading choice to find the card that
  // failed and the bundle to remember.
  setDownloadingEnhancement(std::nullopt);
  vornPolishDownloadID_.reset();
  // The slot has to be free before startQueuedEnhancementIfPossible runs below, or the waiting
  // model would find it taken and stay waiting.
  vornPolishDownloadTask_.reset();
  setVerifyingEnhancement(false);
  // The count of local models and their space are looked at off this thread; the download ends
  // once they are on screen.
  ended.dismiss();
  surveyInTheBackground([this] { emit downloadEnded(); });
  // Does not wait for the survey, so the next model may already be downloading when this run's
  // downloadEnded is emitted.
  startQueuedEnhancementIfPossible();
}

// Called wherever a slot may have come free, and does nothing until all are: with two engines
// downloading, the end of the first leaves the model waiting and the end of the second starts it.
void ModelManagerViewModel::startQueuedEnhancementIfPossible() {
  if (!engineDownloadSlots_.empty() || vornPolishDownloadTask_) return;
  if (!queuedEnhancement_) return;
  const VornPolishModelChoice next = *queuedEnhancement_;
  // Taken out of the queue before the start. If downloadEnhancement then refuses it, it is dropped
  // with a message instead of being tried again after each later download.
  setQueuedEnhancement(std::nullopt);
  downloadEnhancement(next);
}

// Without a choice, both the running and the waiting download go. With one, only that model is
// affected, and a choice that is neither running nor waiting changes nothing.
void ModelManagerViewModel::cancelEnhancementDownload(std::optional<VornPolishModelChoice> choice) {
  if (!choice) {
    setQueuedEnhancement(std::nullopt);
  } else if (queuedEnhancement_ == choice) {
    // Only the waiting one is withdrawn; the running download goes on.
    setQueuedEnhancement(std::nullopt);
    return;
  } else if (!isDownloadingEnhancement(*choice)) {
    return;
  }
  // The id goes first, so the cancelled run's late reports and completion find it changed.
  vornPolishDownloadID_.reset();
  if (vornPolishDownloadTask_) vornPolishDownloadTask_->request_stop();
  // Frees the slot at once, though the stop is only a request and the old run may still be winding
  // down; its calls are held off by the changed id.
  vornPolishDownloadTask_.reset();
  setDownloadingEnhancement(std::nullopt);
  setVerifyingEnhancement(false);
  setEnhancementDownloadProgress(std::nullopt);
  // A different model that was waiting starts now. After a cancel without a choice the queue is
  // already empty, so nothing does.
  startQueuedEnhancementIfPossible();
}

// Ends engine and formatting downloads alike. The queue is emptied and not started again, while
// failures already shown on cards stay, unlike in cancelEngineDownload, which removes the one of
// its engine.
void ModelManagerViewModel::cancelDownload() {
  setErrorMessage(std::nullopt);
  setPendingEngineSelectionID(std::nullopt);
  setQueuedEnhancement(std::nullopt);
  setVerifyingEnhancement(false);
  // Stops are requested before the slots are cleared, because the slots are the way to reach the
  // stop sources.
  for (auto& [id, slot] : engineDownloadSlots_) slot.stop->request_stop();
  engineDownloadSlots_.clear();
  if (!engineDownloadStates_.empty()) {
    // Cleared in one go with one signal, where setDownloadState would signal for each engine.
    engineDownloadStates_.clear();
    emit engineDownloadStatesChanged();
  }
  if (vornPolishDownloadTask_) vornPolishDownloadTask_->request_stop();
  vornPolishDownloadTask_.reset();
  vornPolishDownloadID_.reset();
  setDownloadingEnhancement(std::nullopt);
  setEnhancementDownloadProgress(std::nullopt);
}

// Formatting ids are tried first, and an id known to neither side is ignored. The engine is
// fetched without being selected afterwards.
void ModelManagerViewModel::downloadCard(const QString& id) {
  if (const auto choice = formattingChoice(id)) {
    downloadEnhancement(*choice);
  } else if (const VerifiedEngine* engine = catalogueEngine(EngineIdentifiers::canonical(id))) {
    downloadEngine(*engine, false);
  }
}

void ModelManagerViewModel::cancelCardDownload(const QString& id) {
  if (const auto choice = formattingChoice(id)) {
    // The choice is always passed on: an empty one would also withdraw another model that waits.
    cancelEnhancementDownload(*choice);
  } else {
    cancelEngineDownload(id);
  }
}

// The result tells whether the id is a formatting card, not whether anything was selected: it is
// true even when the download is refused or only queued.
bool ModelManagerViewModel::chooseFormattingCard(const QString& id) {
  const auto choice = formattingChoice(EngineIdentifiers::canonical(id));
  if (!choice) return false;
  if (isFormattingInstalled(*choice)) {
    setErrorMessage(std::nullopt);
    selectEnhancement(*choice);
  } else {
    downloadEnhancement(*choice);
  }
  return true;
}

std::optional<QString> ModelManagerViewModel::formattingCardID(VornPolishModelChoice choice) const {
  const PinnedModelSet* bundle = formattingBundle(choice);
  return bundle ? std::optional<QString>(bundle->id) : std::nullopt;
}

// A formatting model that only waits does not count as downloading.
bool ModelManagerViewModel::isDownloadingCard(const QString& id) const {
  if (const auto choice = formattingChoice(id)) return isDownloadingEnhancement(*choice);
  return isDownloadingEngine(id);
}

}  // namespace pellumar::app
