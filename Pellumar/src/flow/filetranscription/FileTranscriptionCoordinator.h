#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "flow/filetranscription/FileTranscriptionJob.h"
#include "flow/filetranscription/SavedTranscript.h"
#include "flow/engine/DecodesInFlight.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptFormatter.h"
#include "pellumar/core/language/PreferredLanguages.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"

namespace pellumar::app {

// The one owner of file transcription: every entry point (opening files with the application,
// the tray's file panel and panel drops, the file managers' action) queues recordings here as
// jobs; they run one at a time on a worker thread of their own, giving way to live dictation,
// and each finished transcript is saved as a text file in the output folder and as an entry of
// the transcript history. Engines loaded for the queue are released once it runs empty, unless
// dictation uses them. Lives on the main thread; every member is called there.
class FileTranscriptionCoordinator final : public QObject {
  Q_OBJECT
 public:
  using Job = FileTranscriptionJob;
  // One run of the transcriber; blocking, on the coordinator's worker thread.
  using Transcribe = std::function<Expected<FileTranscript, FileTranscriptionFailure>(
      const FileTranscriptionRequest& request, const FileTranscriber::PieceFormatter& format,
      const DictationPriority& dictation, const FileTranscriber::EventSink& sink, std::stop_token stop)>;

  // The text model and the tagger that format a transcript (none: the rules of the mode).
  struct FormattingModels {
    std::shared_ptr<const LocalLanguageModel> model;
    std::shared_ptr<const FormattingTagger> tagger;
    // Where their answers race their time limits; none: the rules.
    std::shared_ptr<AsyncDeadline> deadline;
  };

  struct Dependencies {
    // The registry built now (null before the first build).
    RequiredHook<std::shared_ptr<const EngineRegistry>()> currentEngineRegistry{
        "FileTranscriptionCoordinator::Dependencies.currentEngineRegistry"};
    // Answers, on the main thread, with the registry once it is built (null when there is none).
    RequiredHook<void(std::function<void(std::shared_ptr<const EngineRegistry>)>)> awaitEngineRegistry{
        "FileTranscriptionCoordinator::Dependencies.awaitEngineRegistry"};
    // Whether a live dictation is under way; callable from any thread.
    RequiredHook<bool()> isDictating{"FileTranscriptionCoordinator::Dependencies.isDictating"};
    // The running identity's settings: the four file-transcription choices, read once here, and
    // the dictation language and engine choices, read whenever they are needed.
    std::shared_ptr<SettingsStore> defaults;
    // The history folder (TranscriptHistoryFolder::make); nothing keeps the history in memory only.
    std::optional<QString> historyDirectory;
    // The file transcriber: onDeviceTranscriber() in the application, a stand-in in a test. It
    // always answers; nothing comes only from a transcriber nobody set, and fails the job.
    RequiredHook<std::optional<Expected<FileTranscript, FileTranscriptionFailure>>(
        const FileTranscriptionRequest& request, const FileTranscriber::PieceFormatter& format,
        const DictationPriority& dictation, const FileTranscriber::EventSink& sink, std::stop_token stop)>
        transcribe{"FileTranscriptionCoordinator::Dependencies.transcribe"};
    // Where runs make their scratch folders; the system's temporary folder when empty.
    QString temporaryDirectory;
    // The speech host's decode lease (SpeechEngineHost::beginDecode): a job holds one from the
    // moment its engine is chosen until its run has ended, so that no idle unload releases the
    // engine in the middle of a recording.
    RequiredHook<std::shared_ptr<DecodesInFlight::Lease>()> beginDecode{
        "FileTranscriptionCoordinator::Dependencies.beginDecode"};
    // The text model and tagger a dictation would format with now, for the saved formatting
    // choice. Asked on the run's own thread: finding the model's file may read all of it.
    RequiredHook<FormattingModels()> formattingModels{"FileTranscriptionCoordinator::Dependencies.formattingModels"};
    // The user's languages, for the engines' availability; none answers as a desktop without any.
    std::shared_ptr<const PreferredLanguages> preferredLanguages;
  };

  // A run's window lengths: a minute, and a minute and a half when no pause comes.
  static constexpr double windowSeconds = 60;
  static constexpr double maximumWindowSeconds = 90;
  // What formats a run's pieces with `engine` in `mode`; the command-line program's runs too.
  static FileTranscriptFormatter pieceFormatter(const SpeechEngine& engine, const LanguageProfile& language,
                                                TranscriptFormattingMode mode, FormattingModels models);
  // The file transcriber as the application runs it: with the run's piece formatter and dictation
  // priority, never resuming or saving a checkpoint, and with no transform or rewrite of the
  // engine's results (those serve other callers of the transcriber). The formatter is what gives a
  // recording's text the clean-up and written forms of the chosen formatting mode.
  static Transcribe onDeviceTranscriber();
  // Why a run could not start: no on-device engine is ready for the language.
  static QString noEngineMessage(const LanguageProfile& language);

  explicit FileTranscriptionCoordinator(Dependencies dependencies, QObject* parent = nullptr);
  ~FileTranscriptionCoordinator() override;

  // Queues the supported files not already queued or running; names the refused ones in
  // `errorMessage()`. An empty list changes nothing.
  void enqueue(const QList<QUrl>& files);
  // A queued job is cancelled at once; a running one once its run has stopped.
  void cancel(const QUuid& jobID);
  // Removes a finished, failed or cancelled job from the list.
  void dismiss(const QUuid& jobID);

  const std::vector<Job>& jobs() const { return jobs_; }
  // Newest first.
  const std::vector<SavedTranscript>& history() const { return history_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  // The Transcribe page's banner shows the message until the page clears it (or replaces it with
  // one of its own, such as an export that failed).
  void setErrorMessage(std::optional<QString> message);
  bool isWorking() const;
  // Whether a run is still under way on the worker: one stopped or erased counts until its end
  // has come back here, after which nothing of it arrives any more.
  bool isRunUnderWay() const { return runningJob_.has_value(); }
  // Whether the history folder read at construction has yet to come back here; once it has, its
  // entries are listed (or dropped, when everything was erased meanwhile) and nothing more comes.
  bool isReadingHistory() const { return readingHistory_; }
  // 0…1 of the first running job; 0 while its length is unknown; nothing when none runs.
  std::optional<double> activeProgress() const;

  // The choices the Transcribe page changes (it stores them first); later jobs use them.
  const std::optional<QString>& engineID() const { return engineID_; }
  void setEngineID(std::optional<QString> engineID) { engineID_ = std::move(engineID); }
  const LanguageProfile& language() const { return language_; }
  void setLanguage(LanguageProfile language) { language_ = std::move(language); }
  TranscriptFormattingMode formattingMode() const { return formattingMode_; }
  void setFormattingMode(TranscriptFormattingMode mode) { formattingMode_ = mode; }
  const QString& outputFolder() const { return outputFolder_; }
  void setOutputFolder(QString folder) { outputFolder_ = std::move(folder); }

  // The on-device engines that can transcribe recordings in the current language now, in the
  // registry's order; none before the registry is built.
  std::vector<EngineDescriptor> availableEngines() const;
  // The registered engine's name, or the id itself when no registered engine has it.
  QString engineDisplayName(const QString& engineID) const;

  // The history entry of a transcript, if any.
  std::optional<SavedTranscript> savedTranscript(const QUuid& transcriptID) const;
  // Removes the transcript from the history, with the file its entry was read from (whatever its
  // name); its text file in the output folder stays.
  void deleteHistoryEntry(const QUuid& transcriptID);
  // Everything is erased: jobs (a running one is stopped) and history entries; text files stay.
  void eraseAll();
  // The application quits: the running job is stopped (its lease goes once its run has ended) and
  // no other starts.
  void stopForQuit();

  // Called after every change of the job list, and after a job finished and was saved.
  RequiredHook<void()> onStateChange{"FileTranscriptionCoordinator.onStateChange"};
  RequiredHook<void(const FileTranscript&)> onJobFinished{"FileTranscriptionCoordinator.onJobFinished"};

 signals:
  void jobsChanged();
  void historyChanged();
  void errorMessageChanged();

 private:
  struct RunningJob {
    QUuid id;
    std::stop_source stop;
  };

  Job* job(const QUuid& id);
  void changed(Job& job, const std::function<void(Job&)>& change);
  void jobsDidChange();
  void startIfIdle();
  void drainNext();
  void finishDrain();
  void run(const QUuid& jobID);
  void runWith(const QUuid& jobID, const std::shared_ptr<const EngineRegistry>& registry, const LanguageProfile& language,
               TranscriptFormattingMode mode);
  void runEnded(const QUuid& jobID, const EngineRegistry::Engine& engine,
                const std::optional<Expected<FileTranscript, FileTranscriptionFailure>>& outcome, bool stopped);
  void finishRun(const EngineRegistry::Engine& engine);
  void handle(const FileTranscriptionEvent& event, const QUuid& jobID);
  void fail(const QUuid& jobID, const QString& message);
  bool isStillRunning(const QUuid& jobID) const;
  // Whether dictation uses the engine under any profile: the current one, or one the user chose
  // an engine for. Such an engine stays loaded when the queue runs empty.
  bool isDictationEngine(const SpeechEngine& engine) const;
  SavedTranscript save(const FileTranscript& transcript);
  void persist(const SavedTranscript& saved);
  void loadHistory();

  Dependencies dependencies_;
  std::vector<Job> jobs_;
  std::vector<SavedTranscript> history_;
  std::optional<QString> errorMessage_;
  std::optional<QString> engineID_;
  LanguageProfile language_;
  TranscriptFormattingMode formattingMode_;
  QString outputFolder_;
  // The files history entries were read from or written to, by transcript id.
  std::multimap<QUuid, QString> historyFiles_;
  bool draining_ = false;
  bool quitting_ = false;
  std::optional<RunningJob> runningJob_;
  // The engines this drain used that dictation does not, by engine id.
  std::map<QString, EngineRegistry::Engine> drainEngines_;
  int historyGeneration_ = 0;
  bool readingHistory_ = false;
  std::unique_ptr<SerialDispatchQueue> worker_;
  std::unique_ptr<SerialDispatchQueue> historyReader_;
};

}  // namespace pellumar::app
