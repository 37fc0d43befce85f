#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "flow/filetranscription/FileTranscriptionCoordinator.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "screens/transcribepage/TranscriptSelection.h"

namespace pellumar::platform {
class FileManager;
class Pasteboard;
}  // namespace pellumar::platform

namespace pellumar::app {

// The Transcribe page over the one file-transcription coordinator: the error banner, the queue
// with each job's progress, caption and live text, the transcript card with its copy, show and
// export actions, the recording settings card, and the transcript history with its selection and
// removal. Every change goes through the coordinator; the page's own state (selection, raw or
// formatted text, the removal asked about) lives here and is not saved. Main thread only.
class TranscribeScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
  // One map per job, in queue order: id, fileName, status ("queued", "running", "finished",
  // "failed", "cancelled"), message, progress (0…1), liveText.
  Q_PROPERTY(QVariantList jobs READ jobs NOTIFY jobsChanged)
  // Each running job's caption by job id, refreshed once a second while a job runs.
  Q_PROPERTY(QVariantMap captions READ captions NOTIFY captionsChanged)
  // One map per saved transcript, newest first: id, title, details, selected.
  Q_PROPERTY(QVariantList history READ history NOTIFY historyChanged)
  Q_PROPERTY(bool hasTranscript READ hasTranscript NOTIFY transcriptChanged)
  // The selected transcript: id, title, metadata, text, savedFileExists.
  Q_PROPERTY(QVariantMap transcript READ transcript NOTIFY transcriptChanged)
  Q_PROPERTY(bool showsRaw READ showsRaw WRITE setShowsRaw NOTIFY transcriptChanged)
  // The Export menu: one map per format offered (format, title).
  Q_PROPERTY(QVariantList exportFormats READ exportFormats CONSTANT)
  Q_PROPERTY(bool removalAsked READ removalAsked NOTIFY removalAskedChanged)
  Q_PROPERTY(QStringList engineOptions READ engineOptions NOTIFY settingsChanged)
  Q_PROPERTY(QString engineSelection READ engineSelection NOTIFY settingsChanged)
  Q_PROPERTY(QStringList languageOptions READ languageOptions NOTIFY settingsChanged)
  Q_PROPERTY(QString languageSelection READ languageSelection NOTIFY settingsChanged)
  // The formatting levels as tab items (tab, title) and the one in effect with its line.
  Q_PROPERTY(QVariantList formattingItems READ formattingItems CONSTANT)
  Q_PROPERTY(QString formattingSelection READ formattingSelection NOTIFY settingsChanged)
  Q_PROPERTY(QString formattingDetail READ formattingDetail NOTIFY settingsChanged)
  Q_PROPERTY(QString outputFolder READ outputFolder NOTIFY settingsChanged)
  Q_PROPERTY(bool outputFolderExists READ outputFolderExists NOTIFY settingsChanged)

 public:
  struct Services {
    platform::Pasteboard* pasteboard = nullptr;
    platform::FileManager* fileManager = nullptr;
    // Show the open panel of recordings; answers the chosen files (none when cancelled).
    RequiredHook<void(std::function<void(QList<QUrl>)>)> chooseRecordings{"TranscribeScreen.Services.chooseRecordings"};
    // Show the save panel for an export, proposing `proposedPath`; answers the chosen path (empty
    // when cancelled).
    RequiredHook<void(const QString& proposedPath, TranscriptExportFormat, std::function<void(QString)>)> chooseExportFile{
        "TranscribeScreen.Services.chooseExportFile"};
    // Show the folder chooser opened on `startFolder`; answers the chosen folder (empty when cancelled).
    RequiredHook<void(const QString& startFolder, std::function<void(QString)>)> chooseFolder{
        "TranscribeScreen.Services.chooseFolder"};
    // Open a folder in the file manager.
    RequiredHook<void(const QString& folder)> openFolder{"TranscribeScreen.Services.openFolder"};
    QString homeFolder;
    // The clock a running job's elapsed time is read against.
    RequiredHook<QDateTime()> now{"TranscribeScreen.Services.now"};
  };

  // `defaults` is the settings store the four file-transcription choices are stored in.
  TranscribeScreen(FileTranscriptionCoordinator& coordinator, SettingsStore& defaults, Services services,
                   QObject* parent = nullptr);

  QString errorMessage() const { return coordinator_.errorMessage().value_or(QString()); }
  bool hasError() const { return coordinator_.errorMessage().has_value(); }
  QVariantList jobs() const;
  QVariantMap captions() const;
  QVariantList history() const;
  bool hasTranscript() const { return selectedTranscript().has_value(); }
  QVariantMap transcript() const;
  bool showsRaw() const { return showsRaw_; }
  void setShowsRaw(bool raw);
  QVariantList exportFormats() const;
  bool removalAsked() const { return pendingDelete_.has_value(); }
  QStringList engineOptions() const;
  QString engineSelection() const;
  QStringList languageOptions() const;
  QString languageSelection() const;
  QVariantList formattingItems() const;
  QString formattingSelection() const;
  QString formattingDetail() const;
  QString outputFolder() const;
  bool outputFolderExists() const;

  const std::optional<QUuid>& selectedTranscriptID() const { return selection_.selected(); }
  std::optional<SavedTranscript> selectedTranscript() const;
  const std::optional<QUuid>& pendingDelete() const { return pendingDelete_; }

  // The page came on screen: the newest transcript is selected when none is, and the card's
  // menus and the folder are looked at again.
  Q_INVOKABLE void pageShown();
  // Files dropped on the page or chosen in the panel, in their order; the coordinator sorts out
  // what it cannot transcribe.
  Q_INVOKABLE void enqueue(const QList<QUrl>& files);
  Q_INVOKABLE void chooseFiles();
  Q_INVOKABLE void cancelJob(const QString& jobID);
  Q_INVOKABLE void dismissJob(const QString& jobID);
  // "View" on a finished job: its transcript is selected.
  Q_INVOKABLE void viewJob(const QString& jobID);
  Q_INVOKABLE void dismissError();

  Q_INVOKABLE void selectTranscript(const QString& transcriptID);
  // A history row's remove control: the removal is asked about first.
  Q_INVOKABLE void askToRemove(const QString& transcriptID);
  Q_INVOKABLE void confirmRemoval();
  Q_INVOKABLE void cancelRemoval();

  // The selected transcript's actions.
  Q_INVOKABLE void copyTranscript();
  Q_INVOKABLE void showTranscriptFile();
  Q_INVOKABLE void exportTranscript(const QString& format);
  // Writes the selected transcript in `format` to `path` at once (what the save panel's answer
  // does); the raw text for Markdown while the raw text is shown. False when it could not be
  // written, and the banner says why.
  bool writeExport(TranscriptExportFormat format, const QString& path, bool raw);

  Q_INVOKABLE QString engineTitle(const QString& option) const;
  Q_INVOKABLE void chooseEngine(const QString& option);
  Q_INVOKABLE QString languageTitle(const QString& option) const;
  Q_INVOKABLE void chooseLanguage(const QString& option);
  Q_INVOKABLE void chooseFormatting(const QString& mode);
  Q_INVOKABLE void showOutputFolder();
  Q_INVOKABLE void chooseOutputFolder();
  // The folder chooser's answer.
  void useOutputFolder(const QString& folder);

 signals:
  void errorMessageChanged();
  void jobsChanged();
  void captionsChanged();
  void historyChanged();
  void transcriptChanged();
  void removalAskedChanged();
  void settingsChanged();

 private:
  void coordinatorJobsChanged();
  void coordinatorHistoryChanged();
  void selectionChanged();
  void setPendingDelete(std::optional<QUuid> id);
  const FileTranscriptionJob* job(const QString& jobID) const;

  FileTranscriptionCoordinator& coordinator_;
  SettingsStore& defaults_;
  Services services_;
  TranscriptSelection selection_;
  bool showsRaw_ = false;
  std::optional<QUuid> pendingDelete_;
  QTimer clock_;
};

}  // namespace pellumar::app
