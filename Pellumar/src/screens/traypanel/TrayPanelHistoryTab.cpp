/*
 * Prepares the History tab's values for QML from the panel model and keeps the little state that
 * belongs to the view. Lists and titles are computed on each read, so a change reaches the screen
 * only when the matching signal makes QML read again; the model's signals are passed on as the
 * tab's own for this. Clicks come back with a record's id as text, which is parsed to a UUID
 * before the tab looks it up or stores it. The card list, its replacement message and their choice
 * all hang on one state string, so they cannot disagree.
 */
#include "screens/traypanel/TrayPanelHistoryTab.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#include "screens/traypanel/TrayPanelFormats.h"

namespace pellumar::app {

// applications_ is built from the member services_, since the parameter has been moved from by
// then. This relies on services_ being declared before applications_ in the class.
TrayPanelHistoryTab::TrayPanelHistoryTab(TrayPanelModel& model, Services services, QObject* parent)
    : QObject(parent), model_(model), services_(std::move(services)), applications_(services_.applications) {
  connect(&model_, &TrayPanelModel::daysChanged, this, &TrayPanelHistoryTab::daysChanged);
  connect(&model_, &TrayPanelModel::recordsChanged, this, &TrayPanelHistoryTab::cardsChanged);
  // Switching the history on or off changes listState even when the records stay the same, so it
  // has to refresh the cards as well.
  connect(&model_, &TrayPanelModel::historyEnabledChanged, this, &TrayPanelHistoryTab::cardsChanged);
  resetViewState();
}

QString TrayPanelHistoryTab::weeklyWordsTitle() const {
  return tr("%1 Words This Week").arg(TrayPanelFormats::weeklyWordCount(model_.wordsThisWeek(), TrayPanelFormats::userLocale()));
}

// The exact count, where the title shortens it: 1340 words are "1340" here and "1.3 K" in the
// title.
QString TrayPanelHistoryTab::weeklyWordsSpoken() const {
  return tr("%1 Words This Week").arg(QString::number(model_.wordsThisWeek()));
}

QVariantList TrayPanelHistoryTab::chartDays() const {
  const auto& days = model_.days();
  // Levels are relative to the busiest day, so that day has to be found before the first entry is
  // made. Days of 200, 50 and 0 words get levels 1, 0.25 and 0. When no day has words, the check
  // below avoids dividing by zero and every level is 0.
  qint64 busiest = 0;
  for (const auto& day : days) busiest = std::max(busiest, day.words);
  const icu::Locale locale = TrayPanelFormats::userLocale();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  QVariantList items;
  for (const auto& day : days) {
    items << QVariantMap{
        {QStringLiteral("letter"), TrayPanelFormats::narrowWeekday(day.date, locale, zone)},
        {QStringLiteral("tooltip"), TrayPanelFormats::dayTooltip(day.date, day.words, locale, zone)},
        {QStringLiteral("words"), day.words},
        {QStringLiteral("level"), busiest > 0 ? static_cast<double>(day.words) / static_cast<double>(busiest) : 0.0}};
  }
  return items;
}

// The order of the checks decides which message wins: a disabled history reports "off" even if
// records exist, and "nomatch" is reached only when there are records but none is visible.
QString TrayPanelHistoryTab::listState() const {
  if (!model_.historyEnabled()) return QStringLiteral("off");
  if (model_.records().empty()) return QStringLiteral("empty");
  if (model_.visibleRecords().empty()) return QStringLiteral("nomatch");
  return QStringLiteral("list");
}

QString TrayPanelHistoryTab::emptyTitle() const {
  const QString state = listState();
  if (state == QLatin1String("off")) return tr("History is off");
  if (state == QLatin1String("empty")) return tr("No dictations yet");
  if (state == QLatin1String("nomatch")) return tr("Nothing matches");
  return {};
}

QString TrayPanelHistoryTab::emptyMessage() const {
  const QString state = listState();
  if (state == QLatin1String("off")) return tr("Turn on Keep a history of what I dictate in Settings.");
  if (state == QLatin1String("empty")) return tr("What you dictate shows up here.");
  if (state == QLatin1String("nomatch")) return tr("Try a different word.");
  return {};
}

// The desktop entry wins over the recorded name. An empty recorded name counts as none, so the
// card does not get a blank title from it.
QString TrayPanelHistoryTab::applicationName(const storage::DictationRecord& record) const {
  if (auto found = applications_.ofRecord(record)) return found->name;
  if (record.targetAppName && !record.targetAppName->isEmpty()) return *record.targetAppName;
  return tr("Unknown application");
}

TargetApplicationIcon TrayPanelHistoryTab::applicationIcon(const storage::DictationRecord& record) const {
  const auto found = applications_.ofRecord(record);
  return found ? TargetApplicationIcon::fromEntry(found->icon) : TargetApplicationIcon{};
}

// States in which a dictation is still under way or merely ready have no badge; the card then
// carries an empty title and tone. The second value is a tone name for the view and is not
// translated.
std::optional<std::pair<QString, QString>> TrayPanelHistoryTab::outcomeBadge(storage::DictationStatus status) {
  switch (status) {
    case storage::DictationStatus::failed: return std::pair{tr("Failed"), QStringLiteral("danger")};
    case storage::DictationStatus::copiedOnly: return std::pair{tr("Copied"), QStringLiteral("accent")};
    case storage::DictationStatus::inserted: return std::pair{tr("Inserted"), QStringLiteral("accent")};
    case storage::DictationStatus::recording:
    case storage::DictationStatus::transcribing:
    case storage::DictationStatus::ready: return std::nullopt;
  }
  return std::nullopt;
}

QVariantList TrayPanelHistoryTab::cards() const {
  QVariantList items;
  if (listState() != QLatin1String("list")) return items;
  const QLocale locale;
  const QTimeZone zone = QTimeZone::systemTimeZone();
  // Read once, so that all cards of one list are measured against the same moment, even if
  // midnight passes while they are built.
  const QDateTime now = services_.now();
  for (const auto& record : model_.visibleRecords()) {
    const QString name = applicationName(record);
    const TargetApplicationIcon icon = applicationIcon(record);
    const auto badge = outcomeBadge(record.status);
    items << QVariantMap{
        {QStringLiteral("id"), record.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("appName"), name},
        {QStringLiteral("appIconSource"), icon.source},
        {QStringLiteral("appIconName"), icon.themeName},
        {QStringLiteral("appInitial"), name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper()},
        {QStringLiteral("time"), TrayPanelFormats::timeLabel(record.startedAt, now, locale, zone)},
        {QStringLiteral("badgeTitle"), badge ? badge->first : QString()},
        {QStringLiteral("badgeTone"), badge ? badge->second : QString()},
        {QStringLiteral("hasAudio"), model_.hasAudio(record)},
        {QStringLiteral("text"), record.finalTranscript.value_or(QString())},
        {QStringLiteral("words"), tr("%1 Words").arg(QString::number(record.wordCount))},
        {QStringLiteral("speed"), TrayPanelFormats::speed(record.wordsPerMinute)},
        {QStringLiteral("expanded"), expanded_.contains(record.id)},
    };
  }
  return items;
}

// Searches all records, not just the visible ones, so an id still resolves when a filter hides its
// card. Returns null when nothing matches. Use the pointer at once, as copyText does, and do not
// keep it across a change of the records.
const storage::DictationRecord* TrayPanelHistoryTab::record(const QString& id) const {
  const QUuid uuid(id);
  for (const auto& record : model_.records())
    if (record.id == uuid) return &record;
  return nullptr;
}

// Signals only on a real change, so setting the same value again does not make QML read the view
// state anew.
void TrayPanelHistoryTab::setConfirmingClear(bool confirming) {
  if (confirming == confirmingClear_) return;
  confirmingClear_ = confirming;
  emit viewStateChanged();
}

void TrayPanelHistoryTab::clickClearAll() {
  if (!clearEnabled()) return;
  if (confirmingClear_) {
    // The confirmation is dropped before the model clears, so whatever reacts to the clearing
    // already sees the button at rest.
    setConfirmingClear(false);
    model_.clearAll();
    return;
  }
  setConfirmingClear(true);
  // Without a timer the confirmation stays armed until the second click or the next
  // resetViewState().
  if (!services_.clearReset) return;
  QPointer<TrayPanelHistoryTab> self(this);
  services_.clearReset->arm(clearConfirmationSeconds, [self] {
    if (self) self->setConfirmingClear(false);
  });
}

void TrayPanelHistoryTab::toggleExpanded(const QString& id) {
  const QUuid uuid(id);
  if (uuid.isNull()) return;
  // remove() reports whether the id was in the set: if it was, the card is now collapsed; if not,
  // it is expanded by inserting it. Text that is no valid UUID parses to the null one and was
  // turned away above.
  if (!expanded_.remove(uuid)) expanded_.insert(uuid);
  emit cardsChanged();
}

void TrayPanelHistoryTab::copyText(const QString& id) {
  const auto* found = record(id);
  if (found && services_.pasteboard) platform::copyPlainText(*services_.pasteboard, found->finalTranscript.value_or(QString()));
}

void TrayPanelHistoryTab::deleteRecord(const QString& id) { model_.deleteRecord(id); }

// Also run by the constructor, which is how the stored chart style is first loaded. The timer is
// cancelled first, so a countdown from an earlier showing does not reach into the fresh state.
void TrayPanelHistoryTab::resetViewState() {
  if (services_.clearReset) services_.clearReset->cancel();
  expanded_.clear();
  confirmingClear_ = false;
  // Read again on each reset, so a style changed in the store shows up the next time the tab is
  // reset. Anything other than "line", including a missing store or value, gives bars.
  const auto stored = services_.standardStore ? services_.standardStore->stringValue(chartStyleKey) : std::nullopt;
  chartStyle_ = stored == QLatin1String("line") ? QStringLiteral("line") : QStringLiteral("bars");
  // The fields were set directly, without setConfirmingClear, so both signals go out here once
  // everything is consistent, whether or not a value changed.
  emit viewStateChanged();
  emit cardsChanged();
}

}  // namespace pellumar::app
