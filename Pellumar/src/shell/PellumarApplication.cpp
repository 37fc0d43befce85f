#include "shell/PellumarApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "screens/files/FilePanelPresenter.h"
#include "screens/files/RecordingPanelFilters.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/RemovedFeaturePreferences.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "screens/settings/SettingsMigrations.h"

PELLUMAR_LOG_CATEGORY(applicationLog, "Application")

namespace pellumar::app {

namespace {

// A step of a subsystem this build does not have yet: it runs, and does nothing.
void notBuiltYet() {}

}  // namespace

// Links act on the controller; their refusal is an error notice of the dictation state.
class PellumarApplication::LinkControls final : public DictationLinkControls {
 public:
  explicit LinkControls(PellumarApplication& application) : application_(application) {}
  bool isCaptureRunning() const override { return application_.controller_->isCaptureRunning(); }
  void beginRecording(bool startedByHold) override { application_.controller_->beginRecording(startedByHold); }
  void finishRecording() override { application_.controller_->finishRecording(); }
  void toggleRecording() override { application_.controller_->toggleRecording(); }
  void cancelRecording(bool quietly) override { application_.controller_->cancelRecording(quietly); }
  void toggleEditSelection() override { application_.controller_->toggleEditSelection(); }
  void showNotice(const QString& title) override { application_.showError(title); }

 private:
  PellumarApplication& application_;
};

PellumarApplication::PellumarApplication(Platform platform, QObject* parent)
    : QObject(parent) {
  standardStore_ = std::move(platform.standardStore);
  identityDefaults_ = std::move(platform.identityDefaults);
  // Before any window: on Wayland a window closed just after it showed must survive its next show.
  platform::keepClosedWindowsUnexposed();
  sounds_ = std::move(platform.sounds);
  audioPlayback_ = std::move(platform.audioPlayback);
  fileManager_ = std::move(platform.fileManager);
  // Save panels go over the settings window, once there is one.
  chooseSaveLocation_ = [self = QPointer<PellumarApplication>(this), choose = std::move(platform.chooseSaveLocation)](
                            const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
    choose(self && self->settingsWindow_ ? self->settingsWindow_->window() : nullptr, request, std::move(answer));
  };
  SettingsMigrations::runAtStart(*identityDefaults_, *standardStore_);
  state_ = std::make_unique<AppState>(*standardStore_, *identityDefaults_, std::move(platform.activity), sounds_.get());
  state_->setLanguageProfile(LanguagePreferences::load(*identityDefaults_));
  recorder_ = std::move(platform.recorder);
  SharedHistoryAccess::BlockingOpener openVault = std::move(platform.openVault);
  resetVault_ = std::move(platform.resetVault);
  if (openVault) {
    // The store keeps its request to compact after an erase in the identity's settings.
    openVault = [open = std::move(openVault), defaults = identityDefaults_] {
      auto opened = open();
      if (opened) (*opened)->useSettings(defaults);
      return opened;
    };
  }
  history_ = std::make_unique<SharedHistoryAccess>(
      SharedHistoryAccess::offTheMainThread(std::move(openVault)),
      [defaults = identityDefaults_] {
        SharedHistoryAccess::Settings settings;
        settings.isHistoryEnabled = [defaults] { return storage::HistoryPreferences(*defaults).isHistoryEnabled(); };
        settings.now = [] { return QDateTime::currentDateTimeUtc(); };
        return settings;
      }());

  // Each area after the ones it needs: the engines and models, the dictation road over them, the
  // triggers that start a dictation, and the tray menu that shows it.
  assembleEnginesAndModels(platform);
  assembleDictationRoad(platform);
  assembleTriggers(platform);
  assembleMenus();

  QPointer<PellumarApplication> self(this);
  linkControls_ = std::make_unique<LinkControls>(*this);
  links_ = std::make_unique<DictationLinkHandler>(*linkControls_, *standardStore_);
  termination_ = std::make_unique<ApplicationTermination>(clock_);
  liveSettings_ = std::make_unique<LiveSettings>(platform.settingsFiles, liveSettingsReactions());
  notifications_ = std::move(platform.notifications);
  fileManagerExecutable_ = std::move(platform.fileManagerExecutable);
  commandLineTool_ = std::move(platform.commandLineTool);
  commandLineToolPathCheck_ = [check = std::move(platform.commandLineToolPathCheck)](const QString& folder) {
    return check(folder);
  };
  tensorSummaries_ = [summaries = std::move(platform.tensorSummaries)] { return summaries(); };
  makeUpdater_ = [make = std::move(platform.makeUpdater)](platform::ApplicationUpdaterDelegate& delegate,
                                                          platform::ApplicationUpdaterUserDriver& driver) {
    return make(delegate, driver);
  };
  makeSettingsWindowWiring();
  // The settings model is built with the settings window, once the shortcuts are installed.
  settingsServices_ = std::move(platform.settings);

  connect(state_.get(), &AppState::phaseChanged, this, [self](const DictationPhase&, const DictationPhase& to) {
    if (!self) return;
    if (self->reviewAndCancelKeys_) self->reviewAndCancelKeys_->phaseChanged(to);
    self->refreshStartStopTitle();
    self->statusItem_->setDictating(to.kind == DictationPhase::Kind::listening || self->state_->isBusy());
    // A recording being transcribed gives way while the user dictates.
    self->dictatingForFiles_->store(to.kind == DictationPhase::Kind::listening || self->state_->isBusy());
    if (to.kind == DictationPhase::Kind::idle && self->state_->pendingLanguageProfile()) {
      QTimer::singleShot(0, self, [self] {
        if (self) self->languages_->applyDeferredLanguage();
      });
    }
  });
}

PellumarApplication::~PellumarApplication() {
  // The window's pages hold the settings model, which is built last and so would go first.
  settingsWindow_.reset();
}

void PellumarApplication::runLaunchStep(const QString& name, const std::function<void()>& step) {
  qCDebug(applicationLog, "Launch step: %s", qUtf8Printable(name));
  step();
}

void PellumarApplication::launch() {
  // Each step by its name, in order: the log says which ran. A step whose subsystem is not built
  // yet keeps its place and does nothing.
  const auto named = [](const char* name, std::function<void()> step) {
    return std::pair<QString, std::function<void()>>(QString::fromLatin1(name), std::move(step));
  };
  const std::vector<std::pair<QString, std::function<void()>>> steps{
      named("appearance", notBuiltYet),             // the dark appearance comes with the overlay
      named("accessibility timeout", notBuiltYet),  // AT-SPI requests carry their own timeouts
      named("accessory activation", notBuiltYet),   // a tray application has no dock icon to hide
      named("retired settings and models",
            [this] {
              // Settings that removed features left behind go at every launch, whether or not the
              // history opens; once gone, nothing is done.
              RemovedFeaturePreferences::removeAgenticMode(*identityDefaults_);
              RemovedFeaturePreferences::removeCommandAndWriteModes(*identityDefaults_);
              const auto models = VerifiedModelCatalog::modelsDirectory(platform::XdgFileLocations());
              if (!models) {
                qCWarning(applicationLog, "No models folder for the launch clean-up: %s", qUtf8Printable(models.error().message));
              }
              if (VornPolishPreferences::retireV3(models ? std::optional<QString>(*models) : std::nullopt, *identityDefaults_)) {
                qCInfo(applicationLog, "Removed the retired %s model folder", qUtf8Printable(VornPolishPreferences::removedV3DirectoryName));
              }
            }),
      named("engines", [this] { engineHost_->configureEngines(); }),
      named("keyboard layout",
            [this] {
              if (pipeline_) pipeline_->target().observeKeyboardLayout();
            }),
      named("system speech languages", notBuiltYet),  // no system speech engine on this computer
      named("menus", [this] { configureTrayPanel(); }),
      named("overlay", [this] { configureOverlay(); }),
      named("sound cues",
            [this] {
              if (sounds_) sounds_->preloadCurrentSet();
            }),
      named("history storage",
            [this] {
              // Learning and the continuation of a sentence read the common words; the word list is
              // read on a worker thread now rather than on the main thread at the first dictation.
              CommonWords::prepare();
              // After the launch handler has returned, as the other main-thread tasks.
              QPointer<PellumarApplication> self(this);
              QTimer::singleShot(0, this, [self] {
                if (self) self->configureHistoryStorage();
              });
            }),
      named("shortcuts",
            [this] {
              shortcuts_->configureHotKey();
              settingsShortcutsInstalled();
            }),
      named("hold to dictate",
            [this] {
              if (holdTriggers_) holdTriggers_->configureHoldToDictate();
            }),
      named("mouse trigger",
            [this] {
              if (holdTriggers_) holdTriggers_->configureMouseTrigger();
            }),
      named("accessibility check", notBuiltYet),  // AT-SPI needs no trust to be granted
      named("anticipatory warm-up", notBuiltYet),
      named("link handler", notBuiltYet),  // it exists from construction and holds links until the end
      named("pasted-spelling watcher", notBuiltYet),
      // The window itself is built the first time it is shown.
      named("settings window", [this] { configureSettingsWindow(); }),
      named("file transcription entry points", [this] { installFileManagerActions(); }),
      named("updates",
            [this] {
              if (updater_) updater_->start();
            }),
      // A user who has not finished the first run meets it at once, in the settings window;
      // once it is finished the application starts in the tray and the window opens from there.
      named("onboarding and first settings window",
            [this] {
              // The one show at the end of launching plays the window's fade and rise; every other
              // show (tray, menu, a second start, the Transcribe entry points) is immediate.
              if (settingsWindow_ && onboarding_->isPresented()) settingsWindow_->show(true);
            }),
      named("device and insights notifications", notBuiltYet),
      // Until a settings window exists, edits to the settings files are how the user changes them.
      named("settings changes", [this] { liveSettings_->start(); }),
  };
  // Markers of runs that were killed before their quit could remove them.
  if (auto* activity = state_->activity()) {
    if (const int removed = activity->removeMarkersOfEndedProcesses(); removed > 0)
      qCInfo(applicationLog, "Removed %d dictation marker(s) of ended runs", removed);
  }
  for (const auto& [name, step] : steps) runLaunchStep(name, step);
  launchSetupComplete_ = true;
  // Files and links that arrived before now are handed over in arrival order.
  const QList<QUrl> files = std::exchange(pendingOpenedRecordings_, {});
  transcribeRecordings(files);
  links_->handlePendingOpenedItems();
  if (std::exchange(windowAskedForDuringLaunch_, false)) showSettingsWindow();
  qCInfo(applicationLog, "Launch complete");
}

void PellumarApplication::openLink(const QString& link) { links_->handleOpenedLink(link); }

void PellumarApplication::performCommand(DictationURLAction action) { links_->handleCommand(action); }

void PellumarApplication::showSettingsWindow() {
  // A start during the launch is answered once the launch has built the window.
  if (!launchSetupComplete_) {
    windowAskedForDuringLaunch_ = true;
    return;
  }
  if (!settingsWindow_) return;
  qCInfo(applicationLog, "A second start opens the settings window");
  settingsWindow_->show(false);
}

void PellumarApplication::transcribeRecordings(const QList<QUrl>& files) {
  if (files.isEmpty()) return;
  // Files that arrive before the launch is complete wait for the queue the launch builds.
  if (!launchSetupComplete_ || !fileTranscriptions_) {
    pendingOpenedRecordings_ << files;
    return;
  }
  qCInfo(applicationLog, "Queued %lld file(s) for the file transcription", static_cast<long long>(files.size()));
  fileTranscriptions_->enqueue(files);
  // The Transcribe page shows the queue the files joined, and what it refused of them.
  if (settingsWindow_) settingsWindow_->openSection(QStringLiteral("Transcribe"));
}

void PellumarApplication::chooseRecordingsToTranscribe() {
  // The open panel is a widget: a run without a widget application has none to show.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* panel = new QFileDialog(nullptr, tr("Transcribe Recordings"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setFileMode(QFileDialog::ExistingFiles);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setNameFilters(RecordingPanelFilters::nameFilters());
  panel->setDirectory(QDir::homePath());
  QPointer<PellumarApplication> self(this);
  QPointer<QFileDialog> shown(panel);
  const FilePanelPresenter presenter(
      [self]() -> QWindow* { return self && self->settingsWindow_ ? self->settingsWindow_->window() : nullptr; });
  presenter.present(*panel, [self, shown](int result) {
    if (!self || !shown || result != QDialog::Accepted) return;
    self->transcribeRecordings(shown->selectedUrls());
  });
}

}  // namespace pellumar::app
