/*
 * Turns the audio history view model into what its page shows: storage limits, recording rows, a
 * row menu and delete confirmations. Recordings, selection and limits stay in the view model; this
 * class keeps only page state, namely the custom size field, the open menu and the pending delete
 * request. User actions are passed on to the view model, and its signals come back regrouped as
 * page, row and alert changes. A deletion takes two steps: a request is stored first, and
 * confirmDelete then carries it out.
 */
#include "screens/audiohistory/AudioHistoryPageModel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVariantMap>
#include <algorithm>

#include "screens/audiohistory/AudioHistoryTexts.h"
#include "screens/historypage/HistoryDayGroups.h"

namespace pellumar::app {

AudioHistoryPageModel::AudioHistoryPageModel(AudioHistoryViewModel& audio,
                                             std::shared_ptr<const platform::DesktopApplications> applications,
                                             QObject* parent)
    : QObject(parent), audio_(audio), applications_(std::move(applications)) {
  for (auto signal : {&AudioHistoryViewModel::isEnabledChanged, &AudioHistoryViewModel::totalsChanged,
                      &AudioHistoryViewModel::budgetChanged, &AudioHistoryViewModel::errorMessageChanged,
                      &AudioHistoryViewModel::statusMessageChanged}) {
    connect(&audio_, signal, this, &AudioHistoryPageModel::pageChanged);
  }
  // Rows have their own signal, so a change of totals or of a message does not make the screen
  // rebuild the list.
  for (auto signal : {&AudioHistoryViewModel::recordsChanged, &AudioHistoryViewModel::selectionChanged,
                      &AudioHistoryViewModel::playingRecordIDChanged}) {
    connect(&audio_, signal, this, &AudioHistoryPageModel::rowsChanged);
  }
  // The counted confirmations follow the selection and the archive as they change.
  for (auto signal : {&AudioHistoryViewModel::selectionChanged, &AudioHistoryViewModel::totalsChanged}) {
    connect(&audio_, signal, this, [this] {
      // With no request pending there is no count on display, so the signal is left out.
      if (deleteRequest_) emit alertChanged();
    });
  }
}

bool AudioHistoryPageModel::isPreset(qint64 bytes) {
  return std::find(presetSizes.begin(), presetSizes.end(), bytes) != presetSizes.end();
}

// The custom choice is a marker value, not a size, so it must be caught before byteCount formats
// it.
QString AudioHistoryPageModel::sizeTitle(qint64 choice) {
  return choice == customChoice ? AudioHistoryTexts::text("Custom") : AudioHistoryTexts::byteCount(choice);
}

QString AudioHistoryPageModel::usageText() const {
  return AudioHistoryTexts::text("%1 of %2")
      .arg(AudioHistoryTexts::byteCount(audio_.totalSizeBytes()), audio_.maxSizeDisplayString());
}

double AudioHistoryPageModel::usageFraction() const {
  const qint64 budget = audio_.maxSizeBytes();
  // A limit of zero or less shows an empty bar and avoids dividing by zero.
  if (budget < 1) return 0;
  // Capped at 1 because the archive can exceed a limit: 1 of 4 gives 0.25, and 6 of 4 gives 1.0
  // instead of 1.5.
  return std::min(static_cast<double>(audio_.totalSizeBytes()) / static_cast<double>(budget), 1.0);
}

QVariantList AudioHistoryPageModel::sizeOptions() const {
  QVariantList options;
  for (qint64 bytes : presetSizes) {
    // Values leave as double, the type chooseSize takes back. Whole numbers up to 2^53 survive
    // that trip exactly, so the cast there restores the same number.
    options.append(QVariantMap{{QStringLiteral("value"), static_cast<double>(bytes)}, {QStringLiteral("title"), sizeTitle(bytes)}});
  }
  options.append(QVariantMap{{QStringLiteral("value"), static_cast<double>(customChoice)},
                             {QStringLiteral("title"), sizeTitle(customChoice)}});
  return options;
}

qint64 AudioHistoryPageModel::sizeChoice() const {
  const qint64 bytes = audio_.maxSizeBytes();
  // The flag matters when the stored limit is a preset but the user has just picked Custom: the
  // choice must stay on Custom until a size is applied. A limit outside the presets reads as
  // Custom without the flag.
  return showsCustomSize_ || !isPreset(bytes) ? customChoice : bytes;
}

QString AudioHistoryPageModel::sizeTitle() const { return sizeTitle(sizeChoice()); }

bool AudioHistoryPageModel::showsCustomRow() const { return showsCustomSize_ || !isPreset(audio_.maxSizeBytes()); }

void AudioHistoryPageModel::setCustomSizeText(const QString& text) {
  // Setting the same text again sends no signal, so a field bound to this value does not set off a
  // round of updates.
  if (text == customSizeText_) return;
  customSizeText_ = text;
  emit pageChanged();
}

QVariantList AudioHistoryPageModel::ageOptions() const {
  QVariantList options;
  for (int days : ageChoices) {
    options.append(QVariantMap{{QStringLiteral("value"), days}, {QStringLiteral("title"), AudioHistoryTexts::dayLabel(days)}});
  }
  return options;
}

QString AudioHistoryPageModel::ageTitle() const { return AudioHistoryTexts::dayLabel(audio_.maxAgeDays()); }

void AudioHistoryPageModel::appeared() {
  audio_.refresh();
  const qint64 bytes = audio_.maxSizeBytes();
  // Each visit starts from the stored limit: a custom row left open over a preset limit closes
  // again, and one that stands for a non-preset limit opens with its text filled in.
  showsCustomSize_ = !isPreset(bytes);
  if (showsCustomSize_) customSizeText_ = AudioHistoryTexts::customSizeFieldText(bytes);
  emit pageChanged();
}

void AudioHistoryPageModel::chooseSize(double choice) {
  const auto value = static_cast<qint64>(choice);
  if (value == customChoice) {
    // Picking Custom only opens the field with the current limit in it. The limit itself changes
    // in applyCustomSize.
    showsCustomSize_ = true;
    customSizeText_ = AudioHistoryTexts::customSizeFieldText(audio_.maxSizeBytes());
    emit pageChanged();
    return;
  }
  // Cleared before the limit is set, because a budgetChanged sent from inside the setter is
  // forwarded at once as pageChanged, and its readers must not still find Custom chosen.
  showsCustomSize_ = false;
  audio_.setMaxSizeBytes(value);
  emit pageChanged();
}

void AudioHistoryPageModel::applyCustomSize() {
  const qint64 current = audio_.maxSizeBytes();
  // The field shows the limit rounded to a tenth: applying that text again keeps the exact limit
  // it stands for instead of storing the rounded number.
  const bool unchanged = customSizeText_.trimmed() == AudioHistoryTexts::customSizeFieldText(current);
  const std::optional<qint64> bytes = unchanged ? current : AudioHistoryTexts::customSizeBytes(customSizeText_);
  // Text that gives no size changes nothing: the limit, the typed text and the open row all stay
  // for the user to correct.
  if (!bytes) return;
  if (*bytes != current) audio_.setMaxSizeBytes(*bytes);
  // The limit is read back instead of reusing the parsed number, so the row and field show what
  // the view model holds. If that is a preset size, the custom row closes.
  const qint64 stored = audio_.maxSizeBytes();
  showsCustomSize_ = !isPreset(stored);
  customSizeText_ = AudioHistoryTexts::customSizeFieldText(stored);
  emit pageChanged();
}

QVariantList AudioHistoryPageModel::rows() const {
  QVariantList rows;
  const QLocale locale;
  for (const auto& record : audio_.records()) {
    const bool playing = audio_.playingRecordID() == record.id;
    const bool selected = audio_.selection().contains(record.id);
    // The day is taken in local time to agree with the time beside it: a start at 23:30 UTC on Jan
    // 4 falls on Jan 5 at UTC+2.
    const QDateTime started = record.startedAt.toLocalTime();
    const QString when = locale.toString(started.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ") +
                         HistoryDayGroups::timeOfDay(record.startedAt, locale, QTimeZone::systemTimeZone());
    TargetApplicationIcon icon;
    // A recording without an application identifier keeps the default-constructed icon.
    if (record.targetBundleID && !record.targetBundleID->isEmpty()) icon = applications_.icon(*record.targetBundleID);
    // The id is sent without braces and returns in calls such as togglePlayback; QUuid parses both
    // forms, so find still matches it.
    rows.append(QVariantMap{
        {QStringLiteral("id"), record.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("title"), record.targetAppName ? *record.targetAppName : AudioHistoryTexts::text("Recording")},
        {QStringLiteral("subtitle"), when + QStringLiteral(" · ") + AudioHistoryTexts::byteCount(record.fileSize)},
        {QStringLiteral("duration"), AudioHistoryTexts::duration(record.durationSeconds)},
        {QStringLiteral("appIconSource"), icon.source},
        {QStringLiteral("appIconName"), icon.themeName},
        {QStringLiteral("playing"), playing},
        {QStringLiteral("playTitle"), playing ? AudioHistoryTexts::text("Stop") : AudioHistoryTexts::text("Play")},
        {QStringLiteral("playSymbol"), playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill")},
        {QStringLiteral("playLabel"),
         playing ? AudioHistoryTexts::text("Stop playback") : AudioHistoryTexts::text("Play recording")},
        {QStringLiteral("selected"), selected},
        {QStringLiteral("checkboxLabel"),
         selected ? AudioHistoryTexts::text("Deselect recording") : AudioHistoryTexts::text("Select recording")},
    });
  }
  return rows;
}

QString AudioHistoryPageModel::exportTitle() const {
  return hasSelection() ? AudioHistoryTexts::text("Export selected") : AudioHistoryTexts::text("Export all");
}

// The result points into the view model's list, so use it at once and don't keep it across a
// change of records. Text that is not a UUID parses to the null id.
const storage::AudioArchiveRecord* AudioHistoryPageModel::find(const QString& recordId) const {
  const QUuid id(recordId);
  for (const auto& record : audio_.records())
    if (record.id == id) return &record;
  return nullptr;
}

void AudioHistoryPageModel::togglePlayback(const QString& recordId) {
  // An id that is no longer listed is ignored, as in reveal.
  if (const auto* record = find(recordId)) audio_.togglePlayback(*record);
}

void AudioHistoryPageModel::reveal(const QString& recordId) {
  if (const auto* record = find(recordId)) audio_.revealInFiles(*record);
}

void AudioHistoryPageModel::toggleSelection(const QString& recordId) {
  const QUuid id(recordId);
  // No lookup here: any id that parses is passed on, and only the null id is dropped.
  if (!id.isNull()) audio_.toggleSelection(id);
}

std::vector<VornMenuItem> AudioHistoryPageModel::menuItems(const MenuActions& actions) {
  return {
      VornMenuItem::makeAction(AudioHistoryTexts::text("Save to…"), QStringLiteral("square.and.arrow.down"),
                               actions.saveCopy),
      VornMenuItem::makeAction(AudioHistoryTexts::text("Copy text"), QStringLiteral("doc.on.doc"), actions.copyText),
      VornMenuItem::makeAction(AudioHistoryTexts::text("Show in Files"), QStringLiteral("folder"), actions.reveal),
      VornMenuItem::makeDivider(),
      VornMenuItem::makeAction(AudioHistoryTexts::text("Delete recording"), QStringLiteral("trash"),
                               actions.deleteRecording, true),
  };
}

QVariantList AudioHistoryPageModel::menuEntries(const QString& recordId) {
  // Emptied before the lookup, so when the recording is gone no entry of an earlier menu can still
  // be picked.
  openMenu_.clear();
  const auto* found = find(recordId);
  if (!found) return {};
  // Each entry acts on the recording as the menu showed it, so a reload meanwhile is harmless.
  const storage::AudioArchiveRecord record = *found;
  MenuActions actions;
  actions.saveCopy = [this, record] { audio_.saveCopy(record); };
  actions.copyText = [this, record] { audio_.copyTranscript(record); };
  actions.reveal = [this, record] { audio_.revealInFiles(record); };
  // This entry only asks; the recording stays until confirmDelete runs.
  actions.deleteRecording = [this, record] { askDeleteRecording(record); };
  // The entries are kept here with their actions, while the screen gets a variant form.
  // pickMenuEntry resolves the path against this copy, so only the menu opened last can be acted
  // on.
  openMenu_ = VornMenuContent(menuItems(actions)).entries();
  return VornMenuContent::toVariant(openMenu_);
}

void AudioHistoryPageModel::pickMenuEntry(const QString& path) { VornMenuContent::run(openMenu_, path); }

void AudioHistoryPageModel::ask(DeleteRequest request) {
  // A new request replaces a pending one; requests do not queue.
  deleteRequest_ = std::move(request);
  emit alertChanged();
}

void AudioHistoryPageModel::askDeleteRecording(const storage::AudioArchiveRecord& record) {
  ask(DeleteRequest{DeleteRequest::Kind::recording, record});
}

QString AudioHistoryPageModel::alertTitle() const {
  if (!deleteRequest_) return AudioHistoryTexts::text("Delete recordings?");
  switch (deleteRequest_->kind) {
    case DeleteRequest::Kind::recording: return AudioHistoryTexts::text("Delete this recording?");
    case DeleteRequest::Kind::selected: return AudioHistoryTexts::text("Delete selected recordings?");
    case DeleteRequest::Kind::all: return AudioHistoryTexts::text("Delete every recording?");
  }
  return {};
}

QString AudioHistoryPageModel::alertMessage() const {
  if (!deleteRequest_) return {};
  switch (deleteRequest_->kind) {
    case DeleteRequest::Kind::recording: return AudioHistoryTexts::text("The audio file will be permanently removed.");
    case DeleteRequest::Kind::selected:
      // The count is read from the live selection and is not part of the request. The constructor
      // therefore repeats alertChanged when the selection or the totals change.
      return AudioHistoryTexts::text("%1 selected audio files will be permanently removed.")
          .arg(audio_.selection().size());
    case DeleteRequest::Kind::all:
      // Delete-all removes the whole archive, not only the listed recordings: count them all.
      return AudioHistoryTexts::text("All %1 audio files will be permanently removed.").arg(audio_.totalCount());
  }
  return {};
}

void AudioHistoryPageModel::confirmDelete() {
  if (!deleteRequest_) return;
  // Copied because the reset below destroys the stored request. Resetting before the deletion
  // closes the alert first, makes a second confirm do nothing, and keeps selection or total
  // changes caused by the deletion from updating a finished alert.
  const DeleteRequest request = *deleteRequest_;
  deleteRequest_.reset();
  emit alertChanged();
  switch (request.kind) {
    case DeleteRequest::Kind::recording:
      if (request.record) audio_.deleteRecording(*request.record);
      break;
    // Acts on the selection as it is at confirmation, which is what the live count in the message
    // describes.
    case DeleteRequest::Kind::selected: audio_.deleteSelected(); break;
    case DeleteRequest::Kind::all: audio_.deleteAll(); break;
  }
}

void AudioHistoryPageModel::dismissDelete() {
  // A dismissal that arrives after confirmDelete finds no request and sends no further signal.
  if (!deleteRequest_) return;
  deleteRequest_.reset();
  emit alertChanged();
}

QString AudioHistoryPageModel::message() const {
  // An error takes precedence over a status message; with neither, the text is empty.
  if (audio_.errorMessage()) return *audio_.errorMessage();
  return audio_.statusMessage().value_or(QString());
}

}  // namespace pellumar::app
