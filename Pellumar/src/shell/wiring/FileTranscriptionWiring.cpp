#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>

#include "flow/filetranscription/FileManagerActions.h"
#include "flow/filetranscription/FileTranscriptionScratchFolder.h"
#include "flow/filetranscription/TranscriptHistoryFolder.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "screens/settingswindow/SettingsSection.h"
#include "shell/PellumarApplication.h"

Q_LOGGING_CATEGORY(fileEntryPointsLog, "com.pellumar.app.FileEntryPoints")

namespace pellumar::app {
namespace {

// Long enough to read a sentence about a file.
constexpr double fileTranscriptionNoticeSeconds = 6;

}  // namespace

void PellumarApplication::makeFileTranscriptionCoordinator() {
  QPointer<PellumarApplication> self(this);
  FileTranscriptionCoordinator::Dependencies dependencies;
  dependencies.currentEngineRegistry = [self]() -> std::shared_ptr<const EngineRegistry> {
    return self ? self->engines_->engineRegistry() : nullptr;
  };
  // The registry is built at launch; a job that comes first waits for it.
  dependencies.awaitEngineRegistry = [self](std::function<void(std::shared_ptr<const EngineRegistry>)> answer) {
    if (!self) return answer(nullptr);
    self->engineHost_->configuration().then(self.data(), [self, answer = std::move(answer)] {
      answer(self ? self->engines_->engineRegistry() : nullptr);
    });
  };
  dependencies.isDictating = [dictating = dictatingForFiles_] { return dictating->load(); };
  dependencies.defaults = identityDefaults_;
  dependencies.preferredLanguages = std::make_shared<platform::SystemPreferredLanguages>();
  dependencies.historyDirectory = TranscriptHistoryFolder::make(
      platform::XdgFileLocations(), RuntimeIdentity::policy(platform::mainBundleIdentifier(), {}));
  dependencies.transcribe = FileTranscriptionCoordinator::onDeviceTranscriber();
  // The recording's window audio stays in the private data folder (the temporary folder only when
  // that cannot be made), and the engines stay loaded for the whole of a job.
  dependencies.temporaryDirectory =
      FileTranscriptionScratchFolder::make(platform::XdgFileLocations(),
                                           RuntimeIdentity::policy(platform::mainBundleIdentifier(), {}))
          .value_or(QString());
  dependencies.beginDecode = [self]() -> std::shared_ptr<DecodesInFlight::Lease> {
    return self ? self->engineHost_->beginDecode() : nullptr;
  };
  // A transcript is formatted with the text model and tagger a dictation at that level would use.
  dependencies.formattingModels = [models = textModels_, defaults = identityDefaults_] {
    const VornPolishModelChoice choice = VornPolishPreferences::loadChoice(*defaults);
    if (!models) return FileTranscriptionCoordinator::FormattingModels{};
    return FileTranscriptionCoordinator::FormattingModels{models->dictationFormattingModel(choice),
                                                          models->dictationFormattingTagger(choice), models->deadline()};
  };
  fileTranscriptions_ = std::make_unique<FileTranscriptionCoordinator>(std::move(dependencies));
  fileTranscriptions_->onStateChange = [self] {
    if (self) self->fileTranscriptionsChanged();
  };
  connect(fileTranscriptions_.get(), &FileTranscriptionCoordinator::errorMessageChanged, this, [self] {
    // The Transcribe page shows the message in its banner; elsewhere the overlay tells of it.
    if (!self || self->showsTranscribeSection()) return;
    if (const auto& message = self->fileTranscriptions_->errorMessage()) {
      self->showHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt, tr("Recording not transcribed"), *message},
                          fileTranscriptionNoticeSeconds);
    }
  });

  if (notifications_) {
    // The notice's click shows the Transcribe section of the settings window.
    transcriptNotifier_ = std::make_unique<FileTranscriptionNotifier>(
        *notifications_,
        [self] {
          if (self && self->settingsWindow_) {
            self->settingsWindow_->openSection(SettingsSections::toString(SettingsSection::transcribe));
          }
        },
        // A desktop without a notification server: the overlay tells of the transcript instead.
        [self](const QString& title, const QString& body) {
          if (self) self->showHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt, title, body}, fileTranscriptionNoticeSeconds);
        });
  }
  fileTranscriptions_->onJobFinished = [self](const FileTranscript& transcript) {
    if (!self || !self->transcriptNotifier_ || self->showsTranscribeSection()) return;
    self->transcriptNotifier_->transcriptReady(transcript);
  };
  // An erase of all local data takes the transcript history with it.
  connect(&settingsNotifications_, &SettingsNotifications::didEraseEverything, fileTranscriptions_.get(),
          &FileTranscriptionCoordinator::eraseAll);
}

void PellumarApplication::installFileManagerActions() {
  if (!fileManagerExecutable_.isEmpty()) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QStringList written = FileManagerActions::enableMissing(dataHome, fileManagerExecutable_);
    for (const QString& path : written) qCInfo(fileEntryPointsLog, "Added the file managers' action %s", qUtf8Printable(path));
  }
}

void PellumarApplication::fileTranscriptionsChanged() {
  const FileTranscriptionCoordinator& files = *fileTranscriptions_;
  StatusItem::FileJobs jobs;
  for (const auto& job : files.jobs()) {
    if (!job.status.isPending()) continue;
    ++jobs.queuedOrRunning;
    if (job.status.kind == FileTranscriptionJob::Status::Kind::running && !jobs.totalKnown) jobs.totalKnown = job.totalSeconds > 0;
  }
  jobs.activeProgress = files.activeProgress();
  statusItem_->setFileJobs(jobs.queuedOrRunning > 0 ? std::optional(jobs) : std::nullopt);
  // The Transcribe page's queue shows each job's failure; while it is not in front, the overlay
  // tells of a failure once.
  const bool pageInFront = showsTranscribeSection();
  for (const auto& job : files.jobs()) {
    if (job.status.kind != FileTranscriptionJob::Status::Kind::failed || reportedFileFailures_.contains(job.id)) continue;
    reportedFileFailures_.insert(job.id);
    if (pageInFront) continue;
    showHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt, tr("Recording not transcribed"), job.status.message},
                  fileTranscriptionNoticeSeconds);
  }
}

bool PellumarApplication::showsTranscribeSection() const {
  if (!settingsWindow_ || onboarding_->isPresented()) return false;
  const QWindow* window = settingsWindow_->window();
  if (!window || !window->isVisible() || !window->isActive() || window->windowState() == Qt::WindowMinimized) return false;
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
  return settingsWindow_->root().selection() == SettingsSection::transcribe;
}

}  // namespace pellumar::app
