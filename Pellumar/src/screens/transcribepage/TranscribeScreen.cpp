/*
 * Presents a transcription coordinator to a view: jobs, history, the selected transcript and the
 * recording settings go out as strings, lists and maps, and the user's actions come back as calls.
 * The coordinator owns the jobs and saved transcripts; this object holds the selection, the
 * raw-text switch and a pending removal. Coordinator signals are passed on as change signals,
 * after which the view reads the values afresh. Ids cross the boundary as text. File panels answer
 * through callbacks, which check that the screen still exists before using it.
 */
#include "screens/transcribepage/TranscribeScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <array>

#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/platform/desktop/FileManager.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "screens/transcribepage/TranscribeSettingsChoices.h"
#include "screens/transcribepage/TranscribeTexts.h"
#include "screens/transcribepage/TranscriptExportFile.h"

namespace pellumar::app {

namespace {

using Kind = FileTranscriptionJob::Status::Kind;

// Fixed identifiers for the view to compare with, so they are not translated. There is no default
// case, which lets a compiler point out a kind added later; a value outside the enum gives an
// empty string.
QString statusName(Kind kind) {
  switch (kind) {
    case Kind::queued:
      return QStringLiteral("queued");
    case Kind::running:
      return QStringLiteral("running");
    case Kind::finished:
      return QStringLiteral("finished");
    case Kind::failed:
      return QStringLiteral("failed");
    case Kind::cancelled:
      return QStringLiteral("cancelled");
  }
  return {};
}

// The text form of every id handed out here. QUuid's constructor reads it back without the braces,
// which is how the slots below turn their arguments into ids.
QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

// The formats the Export menu offers: the plain text is already saved in the output folder.
constexpr std::array<TranscriptExportFormat, 3> offeredFormats{TranscriptExportFormat::markdown,
                                                               TranscriptExportFormat::srt, TranscriptExportFormat::vtt};

}  // namespace

TranscribeScreen::TranscribeScreen(FileTranscriptionCoordinator& coordinator, SettingsStore& defaults, Services services,
                                   QObject* parent)
    : QObject(parent), coordinator_(coordinator), defaults_(defaults), services_(std::move(services)) {
  // An empty home folder means the real one; a caller can set another, which outputFolder then
  // abbreviates against.
  if (services_.homeFolder.isEmpty()) services_.homeFolder = QDir::homePath();
  clock_.setInterval(1000);
  // The one-second tick refreshes the captions alone; the job rows are not rebuilt for it.
  connect(&clock_, &QTimer::timeout, this, &TranscribeScreen::captionsChanged);
  connect(&coordinator_, &FileTranscriptionCoordinator::errorMessageChanged, this, &TranscribeScreen::errorMessageChanged);
  connect(&coordinator_, &FileTranscriptionCoordinator::jobsChanged, this, &TranscribeScreen::coordinatorJobsChanged);
  connect(&coordinator_, &FileTranscriptionCoordinator::historyChanged, this, &TranscribeScreen::coordinatorHistoryChanged);
  // Called once by hand, since jobs may already be running when the screen is made and no signal
  // would start the clock for them.
  coordinatorJobsChanged();
}

// MARK: - The queue

QVariantList TranscribeScreen::jobs() const {
  // Rows keep the coordinator's order. liveText is filled for a running job and empty for the
  // others, so each row has the same keys.
  QVariantList rows;
  for (const FileTranscriptionJob& job : coordinator_.jobs()) {
    rows.append(QVariantMap{
        {QStringLiteral("id"), idText(job.id)},
        {QStringLiteral("fileName"), QFileInfo(job.fileURL.path()).fileName()},
        {QStringLiteral("status"), statusName(job.status.kind)},
        {QStringLiteral("message"), job.status.message},
        {QStringLiteral("progress"), TranscribeTexts::progressFraction(job)},
        {QStringLiteral("liveText"), job.status.kind == Kind::running ? TranscribeTexts::liveText(job) : QString()},
    });
  }
  return rows;
}

// Maps job id to caption for running jobs: with one job running and two queued it holds one entry.
// Kept apart from jobs() because elapsed time changes when nothing else does.
QVariantMap TranscribeScreen::captions() const {
  QVariantMap captions;
  // Read once, so that all captions of a pass are worked out for the same moment. services_.now is
  // called without a check and must be set.
  const QDateTime now = services_.now();
  for (const FileTranscriptionJob& job : coordinator_.jobs()) {
    if (job.status.kind == Kind::running) captions.insert(idText(job.id), TranscribeTexts::progressCaption(job, now));
  }
  return captions;
}

// Jobs and captions are announced together, as a job that starts or ends also gains or loses its
// caption.
void TranscribeScreen::coordinatorJobsChanged() {
  const auto& all = coordinator_.jobs();
  const bool running = std::any_of(all.begin(), all.end(), [](const auto& job) { return job.status.kind == Kind::running; });
  // The caption's clock runs only while a job does.
  if (running && !clock_.isActive()) clock_.start();
  // The test for an active clock above matters: QTimer::start restarts the interval, so job
  // changes arriving faster than once a second would keep putting off the tick.
  if (!running) clock_.stop();
  emit jobsChanged();
  emit captionsChanged();
}

// Null for an unknown id. The pointer leads into the coordinator's list, so use it at once and do
// not keep it across a call that may change the jobs.
const FileTranscriptionJob* TranscribeScreen::job(const QString& jobID) const {
  const QUuid id(jobID);
  const auto& all = coordinator_.jobs();
  const auto found = std::find_if(all.begin(), all.end(), [&](const auto& job) { return job.id == id; });
  return found == all.end() ? nullptr : &*found;
}

void TranscribeScreen::enqueue(const QList<QUrl>& files) { coordinator_.enqueue(files); }

void TranscribeScreen::chooseFiles() {
  // The panel may answer after this screen is gone; the QPointer is null by then and the answer is
  // ignored.
  QPointer<TranscribeScreen> self(this);
  services_.chooseRecordings([self](const QList<QUrl>& files) {
    if (self && !files.isEmpty()) self->enqueue(files);
  });
}

void TranscribeScreen::cancelJob(const QString& jobID) { coordinator_.cancel(QUuid(jobID)); }

void TranscribeScreen::dismissJob(const QString& jobID) { coordinator_.dismiss(QUuid(jobID)); }

// Acts on finished jobs alone, the state in which the transcript id is used. The state is looked
// up again here because the view's row may be behind.
void TranscribeScreen::viewJob(const QString& jobID) {
  const FileTranscriptionJob* found = job(jobID);
  if (!found || found->status.kind != Kind::finished) return;
  selection_.select(found->status.transcriptID);
  selectionChanged();
}

void TranscribeScreen::dismissError() { coordinator_.setErrorMessage(std::nullopt); }

// MARK: - Selection and history

void TranscribeScreen::pageShown() {
  // The selection is told the id of the first history entry, or nothing for an empty history,
  // where front() would be undefined.
  const auto& saved = coordinator_.history();
  selection_.appeared(saved.empty() ? std::nullopt : std::optional(saved.front().id()));
  selectionChanged();
  // Whether the output folder exists is read from disk, which sends no signal, so showing the page
  // is a moment to look again.
  emit settingsChanged();
}

void TranscribeScreen::coordinatorHistoryChanged() {
  const auto& saved = coordinator_.history();
  selection_.historyChanged(saved.empty() ? std::nullopt : std::optional(saved.front().id()));
  selectionChanged();
  // A saved transcript may have made the output folder anew.
  emit settingsChanged();
}

// Both signals are needed: the history rows carry a "selected" flag, and the card shows the chosen
// transcript.
void TranscribeScreen::selectionChanged() {
  emit historyChanged();
  emit transcriptChanged();
}

// "selected" compares an optional with an id, so it is false in each row when nothing is selected.
QVariantList TranscribeScreen::history() const {
  QVariantList rows;
  for (const SavedTranscript& saved : coordinator_.history()) {
    const FileTranscript& t = saved.transcript;
    rows.append(QVariantMap{
        {QStringLiteral("id"), idText(t.id)},
        {QStringLiteral("title"), t.title()},
        {QStringLiteral("details"), TranscribeTexts::historyDetails(t, coordinator_.engineDisplayName(t.modelID))},
        {QStringLiteral("selected"), selection_.selected() == t.id},
    });
  }
  return rows;
}

// Looked up at each call instead of being cached, so a selected id whose entry has gone gives
// nothing and the callers below stop there.
std::optional<SavedTranscript> TranscribeScreen::selectedTranscript() const {
  if (!selection_.selected()) return std::nullopt;
  return coordinator_.savedTranscript(*selection_.selected());
}

// An empty map stands for no transcript to show.
QVariantMap TranscribeScreen::transcript() const {
  const auto saved = selectedTranscript();
  if (!saved) return {};
  const FileTranscript& t = saved->transcript;
  return QVariantMap{
      {QStringLiteral("id"), idText(t.id)},
      {QStringLiteral("title"), t.title()},
      {QStringLiteral("metadata"), TranscribeTexts::metadata(t, coordinator_.engineDisplayName(t.modelID))},
      {QStringLiteral("text"), TranscribeTexts::displayedText(t, showsRaw_)},
      // Looked at each time the card is drawn: the file may have been moved since.
      {QStringLiteral("savedFileExists"), saved->savedTextPath && QFileInfo::exists(*saved->savedTextPath)},
  };
}

// The switch affects the card, what copyTranscript copies and the Markdown export.
void TranscribeScreen::setShowsRaw(bool raw) {
  if (raw == showsRaw_) return;
  showsRaw_ = raw;
  emit transcriptChanged();
}

void TranscribeScreen::selectTranscript(const QString& transcriptID) {
  selection_.select(QUuid(transcriptID));
  selectionChanged();
}

// Holds the id whose removal awaits confirmation; std::nullopt withdraws the question. Setting the
// same value again emits nothing.
void TranscribeScreen::setPendingDelete(std::optional<QUuid> id) {
  if (id == pendingDelete_) return;
  pendingDelete_ = id;
  emit removalAskedChanged();
}

void TranscribeScreen::askToRemove(const QString& transcriptID) {
  const QUuid id(transcriptID);
  // The question is raised only for an entry that exists; an id that is no longer in the history
  // leaves things as they are.
  if (coordinator_.savedTranscript(id)) setPendingDelete(id);
}

void TranscribeScreen::confirmRemoval() {
  // Taken and cleared in one step, so code that reacts to the deletion below finds no removal
  // pending.
  const auto id = std::exchange(pendingDelete_, std::nullopt);
  if (id) {
    // Cleared first, so that the history's new front, noticed as the entry goes, wins.
    selection_.removed(*id);
    coordinator_.deleteHistoryEntry(*id);
    selectionChanged();
  }
  // Emitted here because the exchange above bypasses setPendingDelete, which would otherwise
  // announce the change.
  emit removalAskedChanged();
}

void TranscribeScreen::cancelRemoval() { setPendingDelete(std::nullopt); }

// MARK: - The transcript's actions

void TranscribeScreen::copyTranscript() {
  const auto saved = selectedTranscript();
  if (!saved || !services_.pasteboard) return;
  // The same function and switch as the card's text, so what is copied is what is displayed.
  const QString text = TranscribeTexts::displayedText(saved->transcript, showsRaw_);
  // Nothing to copy leaves whatever the clipboard holds.
  if (text.isEmpty()) return;
  platform::copyPlainText(*services_.pasteboard, text);
}

void TranscribeScreen::showTranscriptFile() {
  const auto saved = selectedTranscript();
  if (!saved || !saved->savedTextPath || !services_.fileManager) return;
  QPointer<TranscribeScreen> self(this);
  // The failure arrives by callback, possibly after the screen is gone; it is shown through the
  // coordinator's error message, like a failed export.
  services_.fileManager->showItem(*saved->savedTextPath, [self](std::optional<QString> failure) {
    if (self && failure) self->coordinator_.setErrorMessage(*failure);
  });
}

// An unknown format name or a missing selection ends this before a panel opens.
void TranscribeScreen::exportTranscript(const QString& formatName) {
  const auto format = TranscriptExportFormats::fromString(formatName);
  const auto saved = selectedTranscript();
  if (!format || !saved) return;
  // Fixed as the panel opens: a later switch of the card does not change this export.
  const bool raw = *format == TranscriptExportFormat::markdown && showsRaw_;
  // The proposed path lies in the current output folder; the path the panel answers with is the
  // one written.
  const QString proposed =
      QDir(coordinator_.outputFolder()).filePath(TranscriptExportFormats::fileName(*format, saved->transcript));
  QPointer<TranscribeScreen> self(this);
  // The id is captured, not the transcript: it is looked up again when the panel answers, so an
  // entry deleted meanwhile is not exported, and a selection changed meanwhile does not alter
  // which one is.
  const QUuid id = saved->id();
  services_.chooseExportFile(proposed, *format, [self, id, format = *format, raw](const QString& path) {
    if (!self || path.isEmpty()) return;
    const auto still = self->coordinator_.savedTranscript(id);
    if (!still) return;
    if (const auto failure = writeTranscriptExport(path, TranscriptExportFormats::render(format, still->transcript, raw)))
      self->coordinator_.setErrorMessage(*failure);
  });
}

// Exports the selected transcript to a given path without a panel. `raw` is used as passed,
// whatever the card shows. False means that nothing was selected or that the write failed; only
// the latter sets an error message.
bool TranscribeScreen::writeExport(TranscriptExportFormat format, const QString& path, bool raw) {
  const auto saved = selectedTranscript();
  if (!saved) return false;
  const auto failure = writeTranscriptExport(path, TranscriptExportFormats::render(format, saved->transcript, raw));
  if (failure) coordinator_.setErrorMessage(*failure);
  return !failure;
}

QVariantList TranscribeScreen::exportFormats() const {
  QVariantList formats;
  for (const TranscriptExportFormat format : offeredFormats) {
    formats.append(QVariantMap{{QStringLiteral("format"), TranscriptExportFormats::toString(format)},
                               {QStringLiteral("title"), TranscriptExportFormats::displayName(format)}});
  }
  return formats;
}

// MARK: - The recording settings

QStringList TranscribeScreen::engineOptions() const {
  return TranscribeSettingsChoices::engineOptions(coordinator_.availableEngines(), coordinator_.engineID());
}

QString TranscribeScreen::engineSelection() const {
  return TranscribeSettingsChoices::engineSelection(coordinator_.engineID());
}

// The empty option stands for having no engine of its own here, so it gets a fixed title instead
// of a lookup.
QString TranscribeScreen::engineTitle(const QString& option) const {
  if (option.isEmpty()) return tr("Same as dictation");
  return coordinator_.engineDisplayName(option);
}

// The option is turned back into an engine id before it is stored.
void TranscribeScreen::chooseEngine(const QString& option) {
  // Stored first; the coordinator takes the value as it reads back.
  FileTranscriptionPreferences::saveEngineID(TranscribeSettingsChoices::engineID(option), defaults_);
  coordinator_.setEngineID(FileTranscriptionPreferences::loadEngineID(defaults_));
  emit settingsChanged();
}

QStringList TranscribeScreen::languageOptions() const {
  return TranscribeSettingsChoices::languageOptions(coordinator_.language());
}

QString TranscribeScreen::languageSelection() const {
  return TranscribeSettingsChoices::languageSelection(coordinator_.language());
}

QString TranscribeScreen::languageTitle(const QString& option) const {
  return TranscribeSettingsChoices::languageTitle(option, coordinator_.language());
}

void TranscribeScreen::chooseLanguage(const QString& option) {
  // The option of the profile in effect stands for that profile: choosing it changes nothing.
  const auto profile = TranscribeSettingsChoices::languageProfile(option);
  // Returns without storing or emitting, so the setting stays exactly as it was.
  if (!profile) return;
  // A profile the preferences refuse leaves the stored one in effect.
  (void)FileTranscriptionPreferences::saveLanguage(*profile, defaults_);
  // Reading back covers both outcomes: the new profile if it was stored, the old one if it was
  // refused. The signal follows either way, so a control that already moved can return to the
  // value in effect.
  coordinator_.setLanguage(FileTranscriptionPreferences::loadLanguage(defaults_));
  emit settingsChanged();
}

QVariantList TranscribeScreen::formattingItems() const {
  QVariantList items;
  for (const TranscriptFormattingMode mode : TranscriptFormattingModes::allCases()) {
    items.append(QVariantMap{{QStringLiteral("tab"), TranscriptFormattingModes::toString(mode)},
                             {QStringLiteral("title"), TranscriptFormattingModes::displayName(mode)}});
  }
  return items;
}

QString TranscribeScreen::formattingSelection() const {
  return TranscriptFormattingModes::toString(coordinator_.formattingMode());
}

QString TranscribeScreen::formattingDetail() const {
  return TranscribeSettingsChoices::formattingDetail(coordinator_.formattingMode());
}

void TranscribeScreen::chooseFormatting(const QString& modeName) {
  const auto mode = TranscriptFormattingModes::fromString(modeName);
  // A name that matches no mode is ignored. A known one is stored and handed to the coordinator
  // directly, with no reading back as for the engine and language.
  if (!mode) return;
  FileTranscriptionPreferences::saveFormattingMode(*mode, defaults_);
  coordinator_.setFormattingMode(*mode);
  emit settingsChanged();
}

// Text for display, with the home folder abbreviated; do not use it as a path. The actions below
// take the coordinator's full path.
QString TranscribeScreen::outputFolder() const {
  return TranscribeTexts::abbreviatingHome(coordinator_.outputFolder(), services_.homeFolder);
}

// Asks the disk at each call. A plain file of that name gives false.
bool TranscribeScreen::outputFolderExists() const { return QFileInfo(coordinator_.outputFolder()).isDir(); }

void TranscribeScreen::showOutputFolder() {
  // A folder that is not there yet is not opened, and no error is shown.
  if (outputFolderExists()) services_.openFolder(coordinator_.outputFolder());
}

void TranscribeScreen::chooseOutputFolder() {
  QPointer<TranscribeScreen> self(this);
  // The current folder is passed along with the callback; the answer goes through useOutputFolder,
  // which treats an empty one as no choice.
  services_.chooseFolder(coordinator_.outputFolder(), [self](const QString& folder) {
    if (self) self->useOutputFolder(folder);
  });
}

void TranscribeScreen::useOutputFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  // Cleaned before use so that the store and the coordinator get the same spelling:
  // "/home/you/Notes/../Transcripts/" becomes "/home/you/Transcripts". The store takes it as a
  // file URL, the coordinator as a path.
  const QString clean = QDir::cleanPath(folder);
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(clean), defaults_);
  coordinator_.setOutputFolder(clean);
  emit settingsChanged();
}

}  // namespace pellumar::app
