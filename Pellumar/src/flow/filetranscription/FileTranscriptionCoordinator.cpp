/*
 * Works through a list of recordings one at a time and turns each into a text file, a history
 * entry and change signals. Control moves in steps through the event loop: enqueue reaches
 * startIfIdle, drainNext picks a job, run waits for the engine registry, runWith posts the
 * blocking work, and runEnded closes the job and has finishRun schedule drainNext again, until
 * finishDrain releases the engines. The worker and history threads hand their results back as
 * queued calls, so the members are used on one thread and need no lock. Between steps a job is
 * known by its id alone and looked up again, because the list may have changed.
 */
#include "flow/filetranscription/FileTranscriptionCoordinator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "flow/filetranscription/TranscriptHistoryFolder.h"
#include "flow/filetranscription/TranscriptTextFiles.h"
#include "pellumar/core/catalog/EngineDisplayName.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/filetranscript/FileTranscriptFormatter.h"
#include "pellumar/core/filetranscript/FileTranscriptionEngines.h"
#include "pellumar/core/filetranscript/FileTranscriptionError.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"

Q_LOGGING_CATEGORY(fileTranscriptionLog, "com.pellumar.app.FileTranscription")

namespace pellumar::app {
namespace {

constexpr double dictationPollSeconds = 0.1;

// Gathers the call operators of several lambdas in one object, so that std::visit picks the lambda
// whose parameter matches the event. An event type that no lambda accepts does not compile, which
// keeps handle() complete when a new one is added.
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
// Deduces the base classes from the lambdas in the braces, since their types cannot be spelled
// out.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Without dot segments, so that one file named two ways is one job.
QUrl standardised(const QUrl& file) {
  if (!file.isLocalFile()) return file.adjusted(QUrl::NormalizePathSegments);
  // Only the text of the path is worked on: /a//b/../c.wav becomes /a/c.wav, but a symbolic link
  // and its target stay two files.
  return QUrl::fromLocalFile(QDir::cleanPath(file.toLocalFile()));
}

// A desktop that reports no languages and no region.
const PreferredLanguages& noLanguages() {
  struct None final : PreferredLanguages {
    QStringList preferredLanguages() const override { return {}; }
    QStringList preferredLocalizations() const override { return {}; }
    std::optional<QString> regionCode() const override { return std::nullopt; }
  };
  // Static because a reference to it is returned; availableEngines goes on using it after this
  // function has ended.
  static const None none;
  return none;
}

}  // namespace

// The initializers read dependencies_, not the parameter, which has been moved from by then. This
// relies on dependencies_ being declared before the other members, and on `defaults` being set,
// since it is dereferenced at once.
FileTranscriptionCoordinator::FileTranscriptionCoordinator(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      engineID_(FileTranscriptionPreferences::loadEngineID(*dependencies_.defaults)),
      language_(FileTranscriptionPreferences::loadLanguage(*dependencies_.defaults)),
      formattingMode_(FileTranscriptionPreferences::loadFormattingMode(*dependencies_.defaults)) {
  if (dependencies_.temporaryDirectory.isEmpty()) dependencies_.temporaryDirectory = QDir::tempPath();
  const auto folder = FileTranscriptionPreferences::loadOutputFolder(*dependencies_.defaults);
  // A folder URL ends in "/"; the messages name the folder by its last component.
  outputFolder_ = QDir::cleanPath(folder ? folder->toLocalFile() : TranscriptTextFiles::defaultOutputFolder());
  // Only starts the reading. The entries arrive by a queued call, so the history is still empty
  // when the constructor returns.
  if (dependencies_.historyDirectory) loadHistory();
}

// Uses no member of a coordinator, so the worker thread can call it while the main thread changes
// the choices.
FileTranscriptFormatter FileTranscriptionCoordinator::pieceFormatter(const SpeechEngine& engine,
                                                                     const LanguageProfile& language,
                                                                     TranscriptFormattingMode mode,
                                                                     FormattingModels models) {
  // The transcript is formatted as a dictation at the same level would be: with the text model and
  // tagger of the formatting choice, where they are installed (the formatter keeps both to the
  // languages they serve).
  return FileTranscriptFormatter(mode, language.inputLanguageCode, std::move(models.model), std::move(models.tagger),
                                 EngineFamilies::writesPlainWords(engine.descriptor().family),
                                 std::move(models.deadline));
}

// The function captures nothing and may outlive its caller. Assigned to Dependencies.transcribe,
// its plain result is wrapped in that hook's optional, which is then always filled.
FileTranscriptionCoordinator::Transcribe FileTranscriptionCoordinator::onDeviceTranscriber() {
  return [](const FileTranscriptionRequest& request, const FileTranscriber::PieceFormatter& format,
            const DictationPriority& dictation, const FileTranscriber::EventSink& sink, std::stop_token stop) {
    return FileTranscriber::transcribe(request, format, dictation, sink, std::move(stop), std::nullopt,
                                       FileTranscriber::CheckpointSaver(), FileTranscriber::ResultTransform(),
                                       FileTranscriber::PieceRewrite());
  };
}

QString FileTranscriptionCoordinator::noEngineMessage(const LanguageProfile& language) {
  return tr("No on-device model is ready for %1. Download one in Models.").arg(language.displayName(std::nullopt));
}

// The stop has to be requested before the worker is reset: the join blocks, and would otherwise
// last until the recording is transcribed. Queued calls the threads have already posted are
// discarded by Qt together with this object.
FileTranscriptionCoordinator::~FileTranscriptionCoordinator() {
  if (runningJob_) runningJob_->stop.request_stop();
  // Joins the threads: the run ends at its next check of the stop request.
  worker_.reset();
  // No stop request reaches the reader, so this waits for a folder read that is still under way.
  historyReader_.reset();
}

// MARK: - The queue

void FileTranscriptionCoordinator::enqueue(const QList<QUrl>& files) {
  if (files.isEmpty()) return;
  QStringList rejected;
  for (const QUrl& file : files) {
    if (!FileTranscriptionPreferences::isSupported(file)) {
      rejected << QFileInfo(file.path()).fileName();
      continue;
    }
    const QUrl url = standardised(file);
    // A file comes back only after its earlier job has ended one way or another.
    const bool pending = std::any_of(jobs_.begin(), jobs_.end(),
                                     [&](const Job& job) { return job.status.isPending() && job.fileURL == url; });
    // jobs_ grows within the loop, so a repeat inside one call is caught too: /r/a.wav and
    // /r/x/../a.wav together make one job. The repeat is dropped without a message.
    if (pending) continue;
    // The id made here is what later steps keep. A pointer to a job would not last, since adding
    // or erasing jobs can move the others in memory.
    jobs_.push_back(Job{QUuid::createUuid(), url, Job::Status::queued(), 0, 0, std::nullopt, {}, {}, 0});
    jobsDidChange();
  }
  // A call without refused files also clears an earlier message. Of three files with two refused,
  // one is queued and the message counts 2.
  if (rejected.isEmpty()) {
    setErrorMessage(std::nullopt);
  } else if (rejected.size() == 1) {
    setErrorMessage(FileTranscriptionError::unsupportedFile(rejected.first()).errorDescription());
  } else {
    setErrorMessage(tr("%1 files are not recordings Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV.")
                        .arg(rejected.size()));
  }
  // Accepted files start even when others were refused. While a drain is under way this does
  // nothing, and drainNext comes to the new jobs in their turn.
  startIfIdle();
}

void FileTranscriptionCoordinator::cancel(const QUuid& jobID) {
  Job* found = job(jobID);
  if (!found) return;
  if (found->status.kind == Job::Status::Kind::running) {
    // The run's reader reports the cancellation once the transcriber has stopped; a run still
    // waiting for its engine stops there, without a message.
    if (runningJob_ && runningJob_->id == jobID) {
      runningJob_->stop.request_stop();
    } else {
      // No thread is at work for this job yet, so its status can change here; runWith then finds
      // it no longer running and moves the queue on.
      changed(*found, [](Job& job) { job.status = Job::Status::cancelled(); });
    }
  } else if (found->status.kind == Job::Status::Kind::queued) {
    // The status is enough to keep it from starting, because drainNext looks only for queued jobs.
    changed(*found, [](Job& job) { job.status = Job::Status::cancelled(); });
  }
}

// A pending job stays, since its run still reports to it by id. The change is announced even when
// nothing was removed.
void FileTranscriptionCoordinator::dismiss(const QUuid& jobID) {
  std::erase_if(jobs_, [&](const Job& job) { return job.id == jobID && !job.status.isPending(); });
  jobsDidChange();
}

bool FileTranscriptionCoordinator::isWorking() const {
  return std::any_of(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.status.isPending(); });
}

std::optional<double> FileTranscriptionCoordinator::activeProgress() const {
  const auto running = std::find_if(jobs_.begin(), jobs_.end(),
                                    [](const Job& job) { return job.status.kind == Job::Status::Kind::running; });
  if (running == jobs_.end()) return std::nullopt;
  // Written as a negation so that a length that is not a number ends here as well as zero and
  // negative ones. Otherwise 30 of 120 seconds gives 0.25, and 121 of 120 is held at 1.
  if (!(running->totalSeconds > 0)) return 0.0;
  const double fraction = running->processedSeconds / running->totalSeconds;
  if (!(fraction > 0)) return 0.0;  // also not a number
  return std::min(fraction, 1.0);
}

QString FileTranscriptionCoordinator::engineDisplayName(const QString& engineID) const {
  const QString canonical = EngineIdentifiers::canonical(engineID);
  const auto registry = dependencies_.currentEngineRegistry();
  if (registry) {
    for (const auto& engine : registry->engines()) {
      const auto descriptor = engine->descriptor();
      // Either form of the id matches, so an engine registered under the id exactly as given is
      // found even when its canonical form differs.
      if (descriptor.id == canonical || descriptor.id == engineID) return descriptor.displayName;
    }
  }
  return EngineDisplayName::forEngine(engineID);
}

std::vector<EngineDescriptor> FileTranscriptionCoordinator::availableEngines() const {
  const auto registry = dependencies_.currentEngineRegistry();
  if (!registry) return {};
  const PreferredLanguages& languages = dependencies_.preferredLanguages ? *dependencies_.preferredLanguages : noLanguages();
  std::vector<EngineDescriptor> available;
  // Judged for the language chosen now, which may differ from the one a running job was started
  // with.
  for (const auto& entry : FileTranscriptionEngines::availability(*registry, language_, languages)) {
    if (entry.isAvailable) available.push_back(entry.engine);
  }
  return available;
}

// The pointer leads into jobs_ and holds only until the list changes; null means the job has been
// dismissed or erased.
FileTranscriptionCoordinator::Job* FileTranscriptionCoordinator::job(const QUuid& id) {
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.id == id; });
  return found == jobs_.end() ? nullptr : &*found;
}

// Listeners connected directly run before this returns and may alter jobs_, so callers must not
// use the job's reference afterwards but look it up again.
void FileTranscriptionCoordinator::changed(Job& job, const std::function<void(Job&)>& change) {
  change(job);
  jobsDidChange();
}

void FileTranscriptionCoordinator::jobsDidChange() {
  emit jobsChanged();
  onStateChange();
}

void FileTranscriptionCoordinator::setErrorMessage(std::optional<QString> message) {
  // An unchanged message sends no signal.
  if (message == errorMessage_) return;
  errorMessage_ = std::move(message);
  emit errorMessageChanged();
}

// Closes the job but does not move the queue on; the callers follow it with finishRun. For a job
// that is gone it does nothing.
void FileTranscriptionCoordinator::fail(const QUuid& jobID, const QString& message) {
  if (Job* found = job(jobID)) {
    qCWarning(fileTranscriptionLog, "%s was not transcribed: %s", qUtf8Printable(found->fileURL.toLocalFile()),
              qUtf8Printable(message));
    changed(*found, [&](Job& job) { job.status = Job::Status::failed(message); });
  }
}

bool FileTranscriptionCoordinator::isStillRunning(const QUuid& jobID) const {
  const auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.id == jobID; });
  return found != jobs_.end() && found->status.kind == Job::Status::Kind::running;
}

// MARK: - Draining

void FileTranscriptionCoordinator::startIfIdle() {
  // draining_ stays set from the first scheduled step until the engines are released, so that
  // there is never a second chain of runs beside the first.
  if (draining_ || quitting_) return;
  if (std::none_of(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.status.kind == Job::Status::Kind::queued; }))
    return;
  draining_ = true;
  drainEngines_.clear();
  QTimer::singleShot(0, this, &FileTranscriptionCoordinator::drainNext);
}

// Jobs are only ever appended, so the first queued one in the list is the oldest, and files added
// during a drain are reached by the same chain. After stopForQuit the chain ends here.
void FileTranscriptionCoordinator::drainNext() {
  if (quitting_) return;
  // First come, first served.
  const auto next = std::find_if(jobs_.begin(), jobs_.end(),
                                 [](const Job& job) { return job.status.kind == Job::Status::Kind::queued; });
  if (next == jobs_.end()) return finishDrain();
  run(next->id);
}

// Engines are kept by id, so one that served ten jobs is released once; null means that no engine
// was chosen. The next step goes through the event loop, as a direct call could nest one job's
// calls inside another's through a row of failing jobs.
void FileTranscriptionCoordinator::finishRun(const EngineRegistry::Engine& engine) {
  if (engine && !isDictationEngine(*engine)) drainEngines_[engine->descriptor().id] = engine;
  QTimer::singleShot(0, this, &FileTranscriptionCoordinator::drainNext);
}

void FileTranscriptionCoordinator::finishDrain() {
  // Asked again: the user may have made one of them the dictation engine meanwhile.
  std::vector<EngineRegistry::Engine> releasing;
  // The exchange empties drainEngines_ before anything is released, so the next drain starts with
  // none.
  for (const auto& [id, engine] : std::exchange(drainEngines_, {})) {
    if (!isDictationEngine(*engine)) releasing.push_back(engine);
  }
  // Shared by the continuations, which run on this object's thread, so a plain number will do.
  // With two engines it goes from 2 to 1 to 0, and the second answer calls done.
  auto remaining = std::make_shared<std::size_t>(releasing.size());
  QPointer<FileTranscriptionCoordinator> self(this);
  const auto done = [self] {
    if (!self) return;
    // Lowered only after the release: files queued meanwhile were turned away by startIfIdle, and
    // the call below starts them, so no run begins with an engine that is still being released.
    self->draining_ = false;
    self->startIfIdle();
  };
  // With nothing to release no continuation would ever call done, and the queue would stay
  // blocked.
  if (releasing.empty()) return done();
  for (const auto& engine : releasing) {
    qCInfo(fileTranscriptionLog, "Releasing %s after the queue", qUtf8Printable(engine->descriptor().id));
    engine->release().then(this, [remaining, done] {
      if (--*remaining == 0) done();
    });
  }
}

// Looks first at the engine dictation resolves to for its current language, then at the stored
// choices of the profiles. Without a registry no engine counts as used by dictation.
bool FileTranscriptionCoordinator::isDictationEngine(const SpeechEngine& engine) const {
  const auto registry = dependencies_.currentEngineRegistry();
  if (!registry) return false;
  const QString id = engine.descriptor().id;
  const SettingsStore& defaults = *dependencies_.defaults;
  const LanguageProfile dictationLanguage = LanguagePreferences::load(defaults);
  if (const auto dictation = registry->resolve(dictationLanguage, SelectedEnginePreferences::load(dictationLanguage, defaults));
      dictation && dictation->descriptor().id == id) {
    return true;
  }
  // The engines chosen for the other profiles are the ones dictation loads as soon as the user
  // switches language; unloading one would undo the warm-up the switch relies on.
  const auto choices = defaults.object(SelectedEnginePreferences::preferenceKey);
  if (!choices) return false;
  const QVariantMap byProfile = choices->toMap();
  return std::any_of(byProfile.begin(), byProfile.end(), [&](const QVariant& chosen) {
    return chosen.typeId() == QMetaType::QString && EngineIdentifiers::canonical(chosen.toString()) == id;
  });
}

// MARK: - One job

void FileTranscriptionCoordinator::run(const QUuid& jobID) {
  Job* found = job(jobID);
  if (!found) return finishRun(nullptr);
  // The job counts as running from here, before the registry has arrived. In that span runningJob_
  // is not set for it, which is how cancel tells a waiting run from one on the worker.
  changed(*found, [](Job& job) {
    job.status = Job::Status::running();
    job.startedAt = QDateTime::currentDateTime();
  });
  // Later changes of the choices are for later jobs.
  const LanguageProfile language = language_;
  const TranscriptFormattingMode mode = formattingMode_;
  // The answer may come after this object has gone, so it holds a guarded pointer instead of
  // `this`.
  QPointer<FileTranscriptionCoordinator> self(this);
  const auto answer = [self, jobID, language, mode](std::shared_ptr<const EngineRegistry> registry) {
    if (self) self->runWith(jobID, registry, language, mode);
  };
  dependencies_.awaitEngineRegistry(answer);
}

// Each way out either posts the run or calls finishRun; a return without one of them would leave
// draining_ set and the queue standing still.
void FileTranscriptionCoordinator::runWith(const QUuid& jobID, const std::shared_ptr<const EngineRegistry>& registry,
                                           const LanguageProfile& language, TranscriptFormattingMode mode) {
  // The registry came after the application began to quit: nothing starts now.
  if (quitting_) return finishRun(nullptr);
  EngineRegistry::Engine engine;
  if (registry) {
    // An engine chosen for files comes first; without one, the engine selected for dictation in
    // this language is used.
    const auto selected = engineID_ ? engineID_ : SelectedEnginePreferences::load(language, *dependencies_.defaults);
    engine = FileTranscriptionEngines::resolve(*registry, language, selected);
  }
  if (!engine) {
    if (isStillRunning(jobID)) {
      fail(jobID, noEngineMessage(language));
    }
    return finishRun(nullptr);
  }
  // Cancelled while the registry was awaited: no message.
  if (!isStillRunning(jobID)) return finishRun(nullptr);
  // Not null: isStillRunning has just found the job, and nothing in between changes the list.
  const Job* found = job(jobID);
  auto request = FileTranscriptionRequest::make(found->fileURL, engine, language, mode, windowSeconds,
                                                maximumWindowSeconds, dependencies_.temporaryDirectory);
  if (!request) {
    fail(jobID, FileTranscriptionError::unreadableAudio(found->fileURL.fileName()).errorDescription());
    return finishRun(engine);
  }
  // From here on cancel, eraseAll, stopForQuit and the destructor can reach the run through this
  // stop source.
  runningJob_ = RunningJob{jobID, std::stop_source()};
  // Held by the run, and let go as soon as it has ended.
  auto lease = dependencies_.beginDecode();
  if (!worker_) worker_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.fileTranscription"));
  qCInfo(fileTranscriptionLog, "Transcribing %s with %s", qUtf8Printable(found->fileURL.toLocalFile()),
         qUtf8Printable(engine->descriptor().id));
  // The worker is joined before this object goes, so events it posts never outlive it.
  worker_->post([this, jobID, engine, request = *request, language, mode, stop = runningJob_->stop,
                 transcribe = dependencies_.transcribe, isDictating = dependencies_.isDictating,
                 formattingModels = dependencies_.formattingModels, lease = std::move(lease)]() mutable {
    // Here, off the main thread: the look-up of the text model's file may hash it.
    const FileTranscriptFormatter formatter = pieceFormatter(*engine, language, mode, formattingModels());
    // Queued calls arrive in the order they were posted, so each event of the run is handled
    // before runEnded.
    const auto sink = [this, jobID](const FileTranscriptionEvent& event) {
      QMetaObject::invokeMethod(this, [this, jobID, event] { handle(event, jobID); }, Qt::QueuedConnection);
    };
    const DictationPriority dictation{[&isDictating] { return isDictating(); }, dictationPollSeconds};
    const auto outcome = transcribe(
        request, [&formatter](const FileTranscriptPiece& piece, std::stop_token stopped) { return formatter.format(piece, stopped); },
        dictation, sink, stop.get_token());
    lease.reset();
    // This reading settles the job. A stop requested before it cancels the job even when a
    // transcript is complete; a cancel that comes later has no effect, and the transcript is kept.
    const bool stopped = stop.stop_requested();
    QMetaObject::invokeMethod(
        this, [this, jobID, engine, outcome, stopped] { runEnded(jobID, engine, outcome, stopped); }, Qt::QueuedConnection);
  });
}

void FileTranscriptionCoordinator::runEnded(const QUuid& jobID, const EngineRegistry::Engine& engine,
                                            const std::optional<Expected<FileTranscript, FileTranscriptionFailure>>& outcome,
                                            bool stopped) {
  // Done even when the job was erased meanwhile, so that isRunUnderWay turns false once the run's
  // last call has arrived.
  if (runningJob_ && runningJob_->id == jobID) runningJob_.reset();
  // No outcome at all (an unset transcriber) leaves the job running, and the check below fails it.
  if (Job* found = job(jobID); found && found->status.kind == Job::Status::Kind::running && (stopped || outcome)) {
    // `stopped` has to be tested first, since a stopped run may have no outcome to look into; past
    // that test the condition above guarantees one.
    if (stopped || (!*outcome && isCancellation(outcome->error()))) {
      changed(*found, [](Job& job) { job.status = Job::Status::cancelled(); });
    } else if (*outcome) {
      handle(FileTranscriptionEvents::Finished{**outcome}, jobID);
    } else {
      fail(jobID, describe(outcome->error()));
    }
  }
  if (isStillRunning(jobID)) fail(jobID, tr("The transcription stopped before it finished."));
  // Reached for an erased job too, because the queue waits for this call.
  finishRun(engine);
}

void FileTranscriptionCoordinator::handle(const FileTranscriptionEvent& event, const QUuid& jobID) {
  Job* found = job(jobID);
  // A job erased meanwhile takes nothing more: no file, no entry, no hook.
  if (!found) return;
  std::visit(Overloaded{
                 [&](const FileTranscriptionEvents::Progress& progress) {
                   changed(*found, [&](Job& job) {
                     job.processedSeconds = progress.processedSeconds;
                     job.totalSeconds = progress.totalSeconds;
                   });
                 },
                 [&](const FileTranscriptionEvents::RawPieceAppended& appended) {
                   changed(*found, [&](Job& job) { job.rawPieces << appended.piece.text; });
                 },
                 [&](const FileTranscriptionEvents::FormattedTextUpdated& updated) {
                   changed(*found, [&](Job& job) {
                     // Each update replaces the whole text while the count goes up by one: after
                     // three updates the third text stands and the count is 3.
                     job.formattedText = updated.text;
                     ++job.formattedPieceCount;
                   });
                 },
                 [&](const FileTranscriptionEvents::Finished& finished) {
                   // Saved and listed before the status changes, so whoever sees the job finished
                   // can already find the transcript by its id in the history.
                   const SavedTranscript saved = save(finished.transcript);
                   history_.insert(history_.begin(), saved);
                   emit historyChanged();
                   // Looked up again because a listener to historyChanged may have changed the
                   // list.
                   if (Job* still = job(jobID)) {
                     changed(*still, [&](Job& job) { job.status = Job::Status::finished(finished.transcript.id); });
                   }
                   onJobFinished(finished.transcript);
                 },
             },
             event);
}

// MARK: - Text files and history

SavedTranscript FileTranscriptionCoordinator::save(const FileTranscript& transcript) {
  SavedTranscript saved{transcript, std::nullopt};
  const auto written = TranscriptTextFiles::write(transcript, outputFolder_);
  if (written) {
    saved.savedTextPath = *written;
    qCInfo(fileTranscriptionLog, "Saved the transcript of %s as %s", qUtf8Printable(transcript.sourceFileName),
           qUtf8Printable(*written));
  } else {
    // The path is cleaned again because setOutputFolder stores it as given: /home/a/Texts/ yields
    // Texts here instead of an empty name.
    setErrorMessage(tr("The transcript of %1 could not be saved to %2: %3 It is still in the list below.")
                        .arg(transcript.sourceFileName, QFileInfo(QDir::cleanPath(outputFolder_)).fileName(), written.error()));
  }
  // Comes after the path is filled in, so the history file records where the text went. A text
  // that could not be written still gets its entry, without a path.
  persist(saved);
  return saved;
}

void FileTranscriptionCoordinator::persist(const SavedTranscript& saved) {
  if (!dependencies_.historyDirectory) return;
  const auto written = TranscriptHistoryFolder::write(saved, *dependencies_.historyDirectory);
  // The transcript then stays in the history in memory and is not in the folder at the next
  // launch.
  if (!written) {
    setErrorMessage(tr("The transcript could not be added to the history: %1").arg(written.error()));
    return;
  }
  // One transcript may have several files, hence the range; a path already noted is not added
  // twice.
  const auto [first, last] = historyFiles_.equal_range(saved.id());
  if (std::none_of(first, last, [&](const auto& entry) { return entry.second == *written; }))
    historyFiles_.emplace(saved.id(), *written);
}

std::optional<SavedTranscript> FileTranscriptionCoordinator::savedTranscript(const QUuid& transcriptID) const {
  const auto found = std::find_if(history_.begin(), history_.end(),
                                  [&](const SavedTranscript& saved) { return saved.id() == transcriptID; });
  if (found == history_.end()) return std::nullopt;
  return *found;
}

void FileTranscriptionCoordinator::deleteHistoryEntry(const QUuid& transcriptID) {
  std::erase_if(history_, [&](const SavedTranscript& saved) { return saved.id() == transcriptID; });
  emit historyChanged();
  if (!dependencies_.historyDirectory) return;
  // The files the entry came from, whatever their names, and the one it would be saved as: a
  // renamed copy left behind would bring the entry back at the next launch.
  const auto [first, last] = historyFiles_.equal_range(transcriptID);
  for (auto entry = first; entry != last; ++entry) QFile::remove(entry->second);
  // Only after the loop, as erasing invalidates the range it walks.
  historyFiles_.erase(transcriptID);
  // Tried even when historyFiles_ holds nothing for the entry; for a file already gone
  // QFile::remove just returns false.
  QFile::remove(QDir(*dependencies_.historyDirectory).filePath(TranscriptHistoryFolder::fileName(transcriptID)));
}

void FileTranscriptionCoordinator::eraseAll() {
  // runningJob_ is left set until runEnded arrives. Events still on their way find no job in
  // handle and are dropped.
  if (runningJob_) runningJob_->stop.request_stop();
  jobs_.clear();
  jobsDidChange();
  history_.clear();
  emit historyChanged();
  // Makes a history read still under way outdated: one posted at 0 comes back, finds 1 and adds
  // nothing.
  ++historyGeneration_;
  setErrorMessage(std::nullopt);
  historyFiles_.clear();
  if (dependencies_.historyDirectory) TranscriptHistoryFolder::removeAllEntries(*dependencies_.historyDirectory);
}

void FileTranscriptionCoordinator::stopForQuit() {
  // Never lowered again. The call does not wait for the run; isRunUnderWay tells when it has
  // ended.
  quitting_ = true;
  if (runningJob_) runningJob_->stop.request_stop();
}

void FileTranscriptionCoordinator::loadHistory() {
  historyReader_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.transcriptHistory"));
  const int generation = historyGeneration_;
  readingHistory_ = true;
  // The reader is joined before this object goes, so the result it posts never outlives it.
  historyReader_->post([this, generation, folder = *dependencies_.historyDirectory] {
    auto loaded = TranscriptHistoryFolder::read(folder);
    QMetaObject::invokeMethod(
        this,
        [this, generation, loaded = std::move(loaded)] {
          // Lowered before the check below, so that a result that is dropped ends the reading as
          // well.
          readingHistory_ = false;
          // Everything was erased while the folder was read.
          if (generation != historyGeneration_) return;
          // Transcripts finished during the reading are listed already and may also be in the
          // folder, so their ids are collected to keep them from being listed again.
          std::vector<QUuid> present;
          for (const auto& saved : history_) present.push_back(saved.id());
          for (const auto& entry : loaded) {
            // Noted before the check for listed entries, so that deleting one of those also
            // removes the file found here.
            historyFiles_.emplace(entry.saved.id(), entry.path);
            if (std::find(present.begin(), present.end(), entry.saved.id()) == present.end())
              history_.push_back(entry.saved);
          }
          // The entries read were appended behind those of this session, so the newest-first order
          // has to be restored; equal times keep their order.
          std::stable_sort(history_.begin(), history_.end(), [](const SavedTranscript& a, const SavedTranscript& b) {
            return a.transcript.createdAt > b.transcript.createdAt;
          });
          emit historyChanged();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_FileTranscriptionCoordinator.cpp"
