#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

#include "flow/textmodel/InstalledFormattingModels.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/EngineAvailability.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/PreferredLanguages.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/runtime/download/ModelSetDownloader.h"
#include "pellumar/runtime/download/VerifiedModelDownloader.h"
#include "screens/models/EngineDownloadFailure.h"

namespace pellumar::app {

// The one observable owner of what the user can install or choose as a speech engine or Whisper
// model: what is installed, which engine serves the current language profile, what downloads and
// how far, and the last error to show. The settings store stays the truth of every choice; this
// object mirrors it. Main thread only; the SHA-256 checks of the Whisper files run on a queue of
// their own, the looks at the models folder on another and the downloads on the downloader's threads.
class ModelManagerViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList installedModelIDs READ installedModelIDList NOTIFY installedModelIDsChanged)
  Q_PROPERTY(QStringList installedEngineIDs READ installedEngineIDList NOTIFY installedEngineIDsChanged)
  Q_PROPERTY(QString selectedEngineID READ selectedEngineIDText NOTIFY selectedEngineIDChanged)
  Q_PROPERTY(QString pendingEngineSelectionID READ pendingEngineSelectionIDText NOTIFY pendingEngineSelectionIDChanged)
  Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
  Q_PROPERTY(QVariantList engineAvailabilities READ engineAvailabilityList NOTIFY engineAvailabilitiesChanged)
  Q_PROPERTY(QVariantMap engineDownloadStates READ engineDownloadStateMap NOTIFY engineDownloadStatesChanged)
  Q_PROPERTY(int localDownloadedModelCount READ localDownloadedModelCount NOTIFY localInventoryChanged)
  Q_PROPERTY(qint64 localDownloadedModelBytes READ localDownloadedModelBytes NOTIFY localInventoryChanged)
  Q_PROPERTY(QString localModelsSubtitle READ localModelsSubtitle NOTIFY localInventoryChanged)
  Q_PROPERTY(QString selectedEnhancement READ selectedEnhancementText NOTIFY selectedEnhancementChanged)
  // The formatting download: the card id of the model coming, of the one waiting, its progress
  // (an undefined value while none runs) and whether a file of it is being checked.
  Q_PROPERTY(QString downloadingEnhancement READ downloadingEnhancementText NOTIFY downloadingEnhancementChanged)
  Q_PROPERTY(QString queuedEnhancement READ queuedEnhancementText NOTIFY queuedEnhancementChanged)
  Q_PROPERTY(QVariant enhancementDownloadProgress READ enhancementDownloadProgressValue NOTIFY enhancementDownloadProgressChanged)
  Q_PROPERTY(bool isVerifyingEnhancement READ isVerifyingEnhancement NOTIFY isVerifyingEnhancementChanged)

 public:
  // The published record of one running engine download.
  struct EngineDownloadState {
    double progress = 0;
    bool isVerifying = false;
    bool isPreparing = false;
    friend bool operator==(const EngineDownloadState&, const EngineDownloadState&) = default;
  };

  // The models this run knows: the Whisper files it may load (built-in, then a test build's test
  // entries) and the engines it can offer, one per Whisper model among them.
  struct Catalogue {
    std::vector<VerifiedModel> whisperModels;
    std::vector<VerifiedEngine> engines;
    // The built-in catalogues followed by the launch catalogue's test entries.
    static Catalogue forLaunch(const LaunchModelCatalogue::Catalogue& launch);
  };

  struct Dependencies {
    std::shared_ptr<SettingsStore> defaults;  // the running identity's store
    std::shared_ptr<const FileLocations> locations;
    std::shared_ptr<const PreferredLanguages> languages;
    VerifiedModelDownloader downloader;
    Catalogue catalogue;
    HardwareProfile hardware{0, 1, QString(), 0};
    // Remembers verdicts across refreshes; shared with whoever else lists the same files.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verificationCache;
    // The models that come as several files: the engines' sets and the formatting bundles.
    PinnedModelSets::Catalogue modelSets = PinnedModelSets::Catalogue::builtIn();
    // How each file of a set arrives; empty: through `downloader`.
    ModelSetDownloader::FileDownload setFileDownload;
    // Engines and formatting models (by card id) whose runner this build has, besides whisper.cpp
    // for the Whisper models. None of the others runs here.
    QSet<QString> localRunners;
    // Why an engine this desktop lacks the runtime of cannot run (by canonical id), in the words
    // its engine fails with; an engine without one gets the page's general line.
    QHash<QString, QString> unavailableReasons;
  };

  // Makes the model the one in use for the profile and stores that choice; the failure's text is
  // shown to the user.
  using ApplySelection = std::function<Status<QString>(const VerifiedModel&, const LanguageProfile&)>;

  struct Callbacks {
    ApplySelection applySelection;
    // The stored choices changed: the owner re-reads them and rebuilds its engines.
    RequiredHook<void()> selectionInvalidated{"ModelManagerViewModel.Callbacks.selectionInvalidated"};
    // The owner's engines, or nothing while they are not built yet.
    RequiredHook<std::optional<EngineRegistry>()> engineRegistryProvider{"ModelManagerViewModel.Callbacks.engineRegistryProvider"};
    // The first-time preparation of an engine just downloaded: nothing when it needs none (only the
    // speech package's recogniser makes its model ready for this computer on a first load), else
    // that preparation under way, on an engine of its own that is let go when it ends or when the
    // token is stopped; its error is why it failed.
    using Preparation = QFuture<Status<QString>>;
    RequiredHook<std::optional<Preparation>(const QString& engineID, std::stop_token stop)> prepareDownloadedEngine{
        "ModelManagerViewModel.Callbacks.prepareDownloadedEngine"};
  };

  ModelManagerViewModel(Dependencies dependencies, Callbacks callbacks, QObject* parent = nullptr);
  ~ModelManagerViewModel() override;

  // ---- Selection ----

  // Re-verifies the downloaded Whisper models off the main thread; only the newest run publishes.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void refreshEngineSelection();
  // Selects the engine for the current profile, or starts its download, or says why it can't.
  Q_INVOKABLE void selectEngine(const QString& id, bool downloadIfNeeded);
  // Makes an installed Whisper model that fits the profile the model in use.
  Status<QString> selectProfile(const LanguageProfile& profile);
  bool canSelectProfile(const LanguageProfile& profile) const;
  void selectEnhancement(VornPolishModelChoice choice);
  std::optional<QString> activeEngineID() const;
  QString activeEngineDisplayName() const;
  void refreshBenchmarks();

  // ---- Inventory ----

  // Looks at the models folder now, on this thread: only once, as the manager is made, so that
  // what the folder holds is known from the start.
  void refreshEngineInstallStatus();
  // Looks at the models folder on the survey queue, and shows what it found once back here:
  // the installed engines, the formatting models, and the count and space of the local models.
  // The future finishes once that is on screen.
  QFuture<void> refreshEngineInstallStatusInTheBackground();
  QString localModelsSubtitle() const;
  // Whether a look at the models folder or a check of a file is still waiting or running off this
  // thread. A plain look that never waits: only this thread gives that work, so once it answers
  // false, everything the work made for this thread is among what is already queued here.
  bool isCheckingFiles() const;

  // ---- Engine downloads ----

  // Starts the engine's download, or refuses it and says so; answers whether it started. With
  // `thenSelect`, a download that ends while the engine is still the pending choice selects it.
  bool downloadEngine(const VerifiedEngine& engine, bool thenSelect);
  Q_INVOKABLE void cancelEngineDownload(const QString& id);
  Q_INVOKABLE bool isDownloadingEngine(const QString& id) const;
  std::optional<double> engineDownloadProgress(const QString& id) const;
  Q_INVOKABLE bool isPreparingEngine(const QString& id) const;

  // ---- Formatting-model downloads ----

  // Starts the bundle's download, or queues it behind the download under way (the last request
  // wins), or does nothing for a choice without files or already coming. A model whose runner this
  // computer lacks is refused with the reason.
  void downloadEnhancement(VornPolishModelChoice choice);
  // Withdraws the waiting choice, or cancels the running download of it; none: both.
  void cancelEnhancementDownload(std::optional<VornPolishModelChoice> choice);
  bool isDownloadingEnhancement(VornPolishModelChoice choice) const;
  // Every pinned file of its bundle present at its exact size.
  bool isEnhancementInstalled(VornPolishModelChoice choice) const;
  // Why the choice's model cannot format now (not downloaded, its check failed, no runner); none
  // when it can, and for the rules. Reads file attributes only.
  std::optional<QString> formattingUnreadyReason(VornPolishModelChoice choice) const;
  // Able to format here: its bundle is complete (the local text model's file verified) and this
  // build has its runner; the system-model choice once the local text model is. A look at the
  // disk's attributes; false for the rules.
  bool isFormattingInstalled(VornPolishModelChoice choice) const;
  // The bytes the choice's bundle downloads; none for the choices without files.
  std::optional<qint64> formattingBundleBytes(VornPolishModelChoice choice) const;
  // "<name> is not supported on this computer." for a formatting model with files whose runner this
  // build lacks; empty for one that runs here and for the choices without files.
  QString formattingUnsupportedReason(VornPolishModelChoice choice) const;
  // Stops every download of this model manager, engines and formatting alike, and empties the queue.
  Q_INVOKABLE void cancelDownload();
  // The Download and Cancel of one card: a formatting card's id or an engine's.
  Q_INVOKABLE void downloadCard(const QString& id);
  // Stops only that card's download (or withdraws it from the queue); every other download goes on.
  Q_INVOKABLE void cancelCardDownload(const QString& id);
  Q_INVOKABLE bool isDownloadingCard(const QString& id) const;
  // The "Use" or "Download" of a formatting card: an installed model that runs here becomes the
  // formatting choice, a missing one is downloaded. False when the id names no formatting card.
  bool chooseFormattingCard(const QString& id);
  // The card id of a formatting choice's bundle in this run; none for a choice without files.
  std::optional<QString> formattingCardID(VornPolishModelChoice choice) const;

  const std::optional<VornPolishModelChoice>& downloadingEnhancement() const { return downloadingEnhancement_; }
  const std::optional<VornPolishModelChoice>& queuedEnhancement() const { return queuedEnhancement_; }
  const std::optional<double>& enhancementDownloadProgress() const { return enhancementDownloadProgress_; }
  bool isVerifyingEnhancement() const { return isVerifyingEnhancement_; }
  QString downloadingEnhancementText() const;
  QString queuedEnhancementText() const;
  QVariant enhancementDownloadProgressValue() const;

  // ---- What the model cards read ----

  // Whether this computer has the runtime the engine or formatting model (by card id) needs:
  // whisper.cpp for the Whisper models, and the runners the build lists; no other runtime exists here.
  bool runsOnThisComputer(const QString& id) const;
  // "<name> is not supported on this computer." for an engine whose runtime is absent; empty otherwise.
  Q_INVOKABLE QString unsupportedReason(const QString& id) const;
  // Whether the engine's card offers a Download: it runs here, needs a download and is not installed.
  Q_INVOKABLE bool offersDownload(const QString& id) const;
  // Whether the files of a formatting choice's bundle are pinned in this run, so that a download
  // can be verified; false for a choice without files.
  bool isFormattingPublished(VornPolishModelChoice choice) const;

  // ---- Published state ----

  const QSet<QString>& installedModelIDs() const { return installedModelIDs_; }
  const QSet<QString>& installedEngineIDs() const { return installedEngineIDs_; }
  const std::optional<QString>& selectedEngineID() const { return selectedEngineID_; }
  const std::optional<QString>& pendingEngineSelectionID() const { return pendingEngineSelectionID_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  void setErrorMessage(std::optional<QString> message);
  const std::vector<EngineAvailability>& engineAvailabilities() const { return engineAvailabilities_; }
  const std::map<QString, EngineDownloadState>& engineDownloadStates() const { return engineDownloadStates_; }
  // The last download of each engine (by canonical id) that ended without its model, or that this
  // computer refused to start; kept until the engine is downloaded again, cancelled or selected.
  const std::map<QString, EngineDownloadFailure>& engineDownloadFailures() const { return engineDownloadFailures_; }
  std::optional<EngineDownloadFailure> engineDownloadFailure(const QString& id) const;
  // How the formatting model's last download failed, until it is tried again.
  std::optional<EngineDownloadFailure> formattingDownloadFailure(VornPolishModelChoice choice) const;
  const QHash<QString, ModelBenchmarkSummary>& benchmarkSummaries() const { return benchmarkSummaries_; }
  VornPolishModelChoice selectedEnhancement() const { return selectedEnhancement_; }
  int localDownloadedModelCount() const { return localDownloadedModelCount_; }
  qint64 localDownloadedModelBytes() const { return localDownloadedModelBytes_; }
  const std::vector<VerifiedEngine>& engines() const { return engines_; }
  const std::vector<VerifiedModel>& whisperModels() const { return whisperModels_; }
  // The machine as measured when this model manager was built.
  const HardwareProfile& hardware() const { return dependencies_.hardware; }
  // The engines and formatting models (by card id) whose runner this build has, besides whisper.cpp.
  const QSet<QString>& localRunners() const { return dependencies_.localRunners; }
  const QHash<QString, QString>& unavailableReasons() const { return dependencies_.unavailableReasons; }
  // Where this run's downloads come from and whom they trust.
  const ModelDownloadTransport& downloadTransport() const { return dependencies_.downloader.transport(); }

  // The property forms for the screens.
  QStringList installedModelIDList() const;
  QStringList installedEngineIDList() const;
  QString selectedEngineIDText() const { return selectedEngineID_.value_or(QString()); }
  QString pendingEngineSelectionIDText() const { return pendingEngineSelectionID_.value_or(QString()); }
  QString errorMessageText() const { return errorMessage_.value_or(QString()); }
  QVariantMap engineDownloadStateMap() const;
  // Each engine's id, name, whether it can be used and, when not, the text that says why.
  QVariantList engineAvailabilityList() const;
  QString selectedEnhancementText() const { return VornPolishModelChoices::toString(selectedEnhancement_); }

 signals:
  void installedModelIDsChanged();
  void installedEngineIDsChanged();
  void selectedEngineIDChanged();
  void pendingEngineSelectionIDChanged();
  void errorMessageChanged();
  void engineAvailabilitiesChanged();
  void engineDownloadStatesChanged();
  void engineDownloadFailuresChanged();
  void localInventoryChanged();
  void selectedEnhancementChanged();
  void benchmarkSummariesChanged();
  void downloadingEnhancementChanged();
  void queuedEnhancementChanged();
  void enhancementDownloadProgressChanged();
  void isVerifyingEnhancementChanged();
  // A download this manager started has ended here, shown or (cancelled, replaced) silently. The
  // end is posted behind the download's own reports, so by now every one of them has landed.
  void downloadEnded();

 private:
  struct EngineDownloadSlot {
    QUuid downloadID;
    std::shared_ptr<std::stop_source> stop;
  };
  // A download's thread outlives its card's Cancel until it sees the stop; the manager waits for
  // every such thread before it goes, so none starts work during the program's exit.
  struct DownloadInFlight {
    std::shared_ptr<std::stop_source> stop;
    QFuture<void> done;
  };
  void keepUntilFinished(std::shared_ptr<std::stop_source> stop, QFuture<void> done);

  LanguageProfile currentProfile() const;
  std::optional<QString> modelsDirectory() const;
  std::optional<VerifiedModel> whisperModel(const QString& id) const;
  // The saved Whisper model, when this run's catalogue knows it.
  std::optional<VerifiedModel> savedModel() const;
  const VerifiedEngine* catalogueEngine(const QString& canonicalID) const;
  // A fixed engine id or a Whisper model this run knows.
  bool isKnownEngine(const QString& id) const;
  // What the models folder holds, as the install status reads it: made on any thread.
  struct FolderSurvey {
    bool sawFolder = false;
    // The engines counted by their files whose files are all there.
    QSet<QString> enginesWithFiles;
    std::set<VornPolishModelChoice> formattingModels;
    qint64 bytes = 0;
  };
  static FolderSurvey surveyFolder(const std::vector<VerifiedEngine>& engines, const PinnedModelSets::Catalogue& sets,
                                   const std::optional<QString>& folder);
  // The engines other than Whisper files whose standing the folder's files decide.
  std::vector<VerifiedEngine> enginesCountedByFiles() const;
  void applyFolderSurvey(FolderSurvey survey);
  // Surveys the folder on the survey queue, shows what it found (unless a later look is on
  // screen already) and then runs `then` here, if the manager still exists.
  void surveyInTheBackground(std::function<void()> then);
  // The installed engines and the inventory from the last survey and the checked Whisper files.
  void applyEngineInstallStatus();
  void publishLocalInventory();
  bool isEngineInstalled(const VerifiedEngine& engine) const;
  Status<QString> apply(const VerifiedModel& model, const LanguageProfile& profile);
  QString unavailabilityLabel(const EngineAvailability& availability) const;
  void publishVerification(quint64 generation, const QSet<QString>& verifiedIDs, const QHash<QString, QString>& unchecked);

  void setInstalledModelIDs(QSet<QString> ids);
  void setSelectedEngineID(std::optional<QString> id);
  void setPendingEngineSelectionID(std::optional<QString> id);
  void setDownloadState(const QString& id, std::optional<EngineDownloadState> state);
  void setDownloadFailure(const QString& id, std::optional<EngineDownloadFailure> failure);

  bool holdsSlot(const QString& id, const QUuid& downloadID) const;
  void applyPhase(const QString& id, const QUuid& downloadID, VerifiedModelDownloadPhase phase);
  void finishDownload(const QString& id, const QUuid& downloadID, bool thenSelect, const LanguageProfile& profile,
                      const Expected<QString, DownloadFailure>& result);
  void downloadSucceeded(const QString& id, bool thenSelect, const LanguageProfile& profile);
  // The files are in place; the engine's first-time preparation, where it needs one, comes before
  // the download counts as done. Answers whether one was started.
  bool startPreparation(const QString& id, const QUuid& downloadID, bool thenSelect, const LanguageProfile& profile);
  void finishPreparation(const QString& id, const QUuid& downloadID, bool thenSelect, const LanguageProfile& profile,
                         const Status<QString>& prepared);
  void cleanUpDownload(const QString& id, const QUuid& downloadID);
  // A download whose files are in place (and a model made ready after it) counts as done once the
  // folder has been looked at off this thread: until then its card stays busy. `endsDownload`:
  // whether `downloadEnded` is still to be told (a preparation's download told it already).
  void finishOnceSurveyed(const QString& id, const QUuid& downloadID, bool thenSelect, const LanguageProfile& profile,
                          bool endsDownload);
  // What a failed download's card says about putting the model's file into the folder by hand.
  QString byHandInstruction(const QString& id) const;
  // The single pinned file fetched into the models folder, in the download slot `downloadID`.
  void startFileDownload(const QString& id, const QUuid& downloadID, bool thenSelect, const LanguageProfile& profile,
                         ModelDownloadRequest request, std::shared_ptr<std::stop_source> stop);
  // A copy of the pinned file already in the folder (put there by hand): its digest is read off the
  // main thread; a match is used as a finished download, anything else is replaced by a download.
  void checkPlacedCopy(const QString& id, const QUuid& downloadID, bool thenSelect, const LanguageProfile& profile,
                       ModelDownloadRequest request, std::shared_ptr<std::stop_source> stop);
  void applySetProgress(const QString& id, const QUuid& downloadID, ModelSetProgress progress);

  // A formatting card's choice, when the id names a bundle of this run.
  std::optional<VornPolishModelChoice> formattingChoice(const QString& id) const;
  const PinnedModelSet* formattingBundle(VornPolishModelChoice choice) const;
  // What serves the choice here, by the application's formatting look-up.
  InstalledSpeechEngines::FormattingSource formattingSource(VornPolishModelChoice choice) const;
  QString formattingTitle(VornPolishModelChoice choice) const;
  // Why `bundle`, when it is the local text model's file at its size, cannot count as installed
  // yet: its check failed (the verifier's words), or has not been made, which starts it off this
  // thread. None when the file verified, or for any other bundle.
  std::optional<QString> textModelCheckReason(const PinnedModelSet& bundle) const;
  void startQueuedEnhancementIfPossible();
  void finishEnhancementDownload(const QUuid& downloadID, const Status<DownloadFailure>& result);
  void applyEnhancementProgress(const QUuid& downloadID, ModelSetProgress progress);
  void setDownloadingEnhancement(std::optional<VornPolishModelChoice> choice);
  void setQueuedEnhancement(std::optional<VornPolishModelChoice> choice);
  void setEnhancementDownloadProgress(std::optional<double> progress);
  void setVerifyingEnhancement(bool verifying);

  Dependencies dependencies_;
  Callbacks callbacks_;
  std::vector<VerifiedEngine> engines_;
  std::vector<VerifiedModel> whisperModels_;

  QSet<QString> installedModelIDs_;
  VornPolishModelChoice selectedEnhancement_;
  QHash<QString, ModelBenchmarkSummary> benchmarkSummaries_;
  std::optional<QString> pendingEngineSelectionID_;
  std::optional<QString> selectedEngineID_;
  std::vector<EngineAvailability> engineAvailabilities_;
  QSet<QString> installedEngineIDs_;
  FolderSurvey folderSurvey_;
  // Each survey asked for takes the next number, and the number of the one on screen is kept: the
  // survey queue answers in order, but a look made on this thread overtakes those still on their way.
  quint64 folderSurveysAsked_ = 0;
  quint64 folderSurveyShown_ = 0;
  int localDownloadedModelCount_ = 0;
  qint64 localDownloadedModelBytes_ = 0;
  std::map<QString, EngineDownloadState> engineDownloadStates_;
  std::map<QString, EngineDownloadFailure> engineDownloadFailures_;
  std::optional<QString> errorMessage_;

  // Each refresh takes the next number; a result whose number is no longer the latest is dropped.
  quint64 verificationGeneration_ = 0;
  // Whisper models a download installed while the latest verification was running: it could not
  // have seen them, and they are verified already.
  QSet<QString> downloadedDuringVerification_;
  std::shared_ptr<std::atomic<bool>> abandonVerification_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::stop_source> enginePreparation_;
  std::map<QString, EngineDownloadSlot> engineDownloadSlots_;
  std::optional<VornPolishModelChoice> downloadingEnhancement_;
  std::optional<VornPolishModelChoice> queuedEnhancement_;
  std::optional<double> enhancementDownloadProgress_;
  bool isVerifyingEnhancement_ = false;
  // The running formatting download: every report and its completion compare against this id, so a
  // cancelled or superseded download never writes into the one that follows it.
  std::optional<QUuid> vornPolishDownloadID_;
  std::shared_ptr<std::stop_source> vornPolishDownloadTask_;
  std::vector<DownloadInFlight> downloadsInFlight_;
  // A check of the text model's file is on the verification queue.
  mutable bool textModelCheckPending_ = false;
  // Declared last: they are joined first, while everything their work hands back to still exists.
  std::unique_ptr<SerialDispatchQueue> verificationQueue_;
  // The folder's surveys: a walk of the folder and a few sizes, which must not wait behind a
  // Whisper file being hashed (seconds a gigabyte) on the verification queue. Their tickets keep
  // the order on screen, whichever queue answers first.
  std::unique_ptr<SerialDispatchQueue> surveyQueue_;
};

}  // namespace pellumar::app
