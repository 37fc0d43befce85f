/*
 * Loads the recent dictations, their audio flags and the word counts in one store job, then hands
 * the result to the main thread as a single Loaded value that replaces the members behind the
 * properties. Each reload takes a new generation number, and a result carrying an older number is
 * dropped. Deletions go through the same store access and end in a reload, so lists and counts
 * come from the store again. Callbacks hold a weak reference to alive_ and test it before touching
 * the model.
 */
#include "screens/traypanel/TrayPanelModel.h"

#include <QVariantMap>
#include <algorithm>
#include <optional>

#include "screens/history/HistorySearch.h"
#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(trayPanelModelLog, "TrayPanelModel")

namespace pellumar::app {

// Carries one load's results from the store job to the main thread. It is passed as an optional:
// an empty one means that the store could not be opened, whereas empty members only mean that a
// query failed or found nothing.
struct TrayPanelModel::Loaded {
  std::vector<storage::DictationRecord> records;
  QSet<QUuid> archivedAudioIDs;
  std::vector<Day> days;
};

namespace {

bool isListed(const storage::DictationRecord& record) {
  return !record.isPartial && record.finalTranscript && !record.finalTranscript->isEmpty();
}

QString statusName(storage::DictationStatus status) {
  switch (status) {
    case storage::DictationStatus::recording: return QStringLiteral("recording");
    case storage::DictationStatus::transcribing: return QStringLiteral("transcribing");
    case storage::DictationStatus::ready: return QStringLiteral("ready");
    case storage::DictationStatus::inserted: return QStringLiteral("inserted");
    case storage::DictationStatus::copiedOnly: return QStringLiteral("copiedOnly");
    case storage::DictationStatus::failed: return QStringLiteral("failed");
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new status is left out of the switch.
  return {};
}

}  // namespace

TrayPanelModel::TrayPanelModel(Services services, std::unique_ptr<OneShotTimer> debounce, QObject* parent)
    : QObject(parent), services_(std::move(services)), debounce_(std::move(debounce)) {}

void TrayPanelModel::setTab(const QString& tab) {
  if (tab == tab_ || (tab != nowTab && tab != historyTab)) return;
  tab_ = tab;
  emit tabChanged();
}

void TrayPanelModel::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  emit searchTextChanged();
  // Filtering happens when visibleRecords is read, so a new search text has to announce the
  // records as changed although records_ stays the same.
  emit recordsChanged();
}

std::vector<TrayPanelModel::Day> TrayPanelModel::emptyDays(const QDateTime& now) {
  const QDate today = now.date();
  std::vector<Day> days;
  for (int i = 0; i < dayCount; ++i) {
    // With dayCount 14, i = 0 gives today minus 13 and i = 13 gives today. An invalid `now` yields
    // invalid dates and so an empty list.
    const QDate date = today.addDays(i - (dayCount - 1));
    if (date.isValid()) days.push_back({date, 0});
  }
  return days;
}

void TrayPanelModel::reload() {
  const bool enabled = services_.historyEnabled();
  if (enabled != historyEnabled_) {
    historyEnabled_ = enabled;
    emit historyEnabledChanged();
  }
  // Raised before the check for a disabled history, so that a load still under way cannot refill
  // the panel after showEmpty() has cleared it.
  const quint64 generation = ++loadGeneration_;
  if (!historyEnabled_) {
    showEmpty();
    return;
  }
  // Read once and captured, so the day list and the word query agree on today even if midnight
  // passes before the job runs.
  const QDateTime now = services_.now();
  std::weak_ptr<bool> alive = alive_;
  services_.history.onStore(
      [now](DictationHistoryAccess::OpenedStore opened) -> std::optional<Loaded> {
        if (!opened) return std::nullopt;
        storage::DictationVault& vault = **opened;
        Loaded loaded;
        // The limit applies before isListed(): of 200 records read, 20 partial ones leave 180 in
        // the panel. A failed query leaves its own part empty and the rest of the load goes on.
        if (auto recent = vault.recent(recentLimit)) {
          for (auto& record : *recent)
            if (isListed(record)) loaded.records.push_back(std::move(record));
        }
        if (auto archived = vault.audioArchiveRecent(archiveLimit)) {
          for (const auto& entry : *archived) loaded.archivedAudioIDs.insert(entry.dictationID);
        }
        // Counted per local day by the store, so every dictation of the fortnight counts, not
        // only the ones listed.
        loaded.days = emptyDays(now);
        if (!loaded.days.empty()) {
          const QDateTime start = loaded.days.front().date.startOfDay();
          // The start of tomorrow, so that the range covers the whole of today. startOfDay() also
          // copes with days on which the clock changes.
          const QDateTime end = loaded.days.back().date.addDays(1).startOfDay();
          if (auto words = vault.wordsPerDay(start, end, now)) {
            // Days missing from the result keep the zero they got from emptyDays().
            for (Day& day : loaded.days)
              if (auto found = words->find(day.date); found != words->end()) day.words = found->second;
          }
        }
        return loaded;
      },
      [this, alive, generation](std::optional<Loaded> loaded) {
        // The expiry test must come first: loadGeneration_ is a member and may be read only while
        // the model exists.
        if (alive.expired() || generation != loadGeneration_) return;
        if (!loaded) {
          showEmpty();
          return;
        }
        publish(std::move(*loaded));
      });
}

void TrayPanelModel::showEmpty() {
  records_.clear();
  days_ = emptyDays(services_.now());
  emit recordsChanged();
  emit daysChanged();
}

void TrayPanelModel::publish(Loaded loaded) {
  // All members are replaced before the first signal, so a slot that reads days or audio flags on
  // recordsChanged already sees the new load.
  records_ = std::move(loaded.records);
  archivedAudioIDs_ = std::move(loaded.archivedAudioIDs);
  days_ = std::move(loaded.days);
  emit recordsChanged();
  emit daysChanged();
}

void TrayPanelModel::historyListChanged() {
  // Without a timer, every change reloads at once.
  if (!debounce_) {
    reload();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  debounce_->arm(historyChangeDebounceSeconds, [this, alive] {
    if (!alive.expired()) reload();
  });
}

std::vector<storage::DictationRecord> TrayPanelModel::visibleRecords() const {
  // The same search as the History page's, so a word finds the same dictations in both.
  return HistorySearch::filter(records_, searchText_);
}

qint64 TrayPanelModel::wordsThisWeek() const {
  qint64 words = 0;
  // Today is the last entry, so the week is today and the six days before it: with 14 days the sum
  // runs over indices 7 to 13. A list of seven or fewer is summed whole.
  const std::size_t first = days_.size() > 7 ? days_.size() - 7 : 0;
  for (std::size_t i = first; i < days_.size(); ++i) words += days_[i].words;
  return words;
}

bool TrayPanelModel::hasAudio(const storage::DictationRecord& record) const {
  // Either source is enough: an entry among the archived recordings last loaded, or a recovery
  // file named by the record itself.
  return archivedAudioIDs_.contains(record.id) || record.recoveryAudioPath.has_value();
}

void TrayPanelModel::setDeleteFailure(const QString& failure) {
  if (failure == deleteFailure_) return;
  deleteFailure_ = failure;
  emit deleteFailureChanged();
}

void TrayPanelModel::deleteRecord(const QString& idText) {
  const QUuid id(idText);
  // Text that is not a valid UUID parses to the null id, and the request ends here without
  // reaching the store.
  if (id.isNull()) return;
  setDeleteFailure({});
  std::weak_ptr<bool> alive = alive_;
  services_.history.onStore(
      [id](DictationHistoryAccess::OpenedStore opened) -> std::optional<QString> {
        if (!opened) return storage::describe(opened.error());
        if (auto done = (*opened)->deleteRecord(id); !done) return storage::describe(done.error());
        return std::nullopt;
      },
      [this, alive, id](std::optional<QString> failure) {
        // No generation test here, unlike in reload(): a deletion's outcome counts even if newer
        // loads have started since.
        if (alive.expired()) return;
        if (failure) {
          qCWarning(trayPanelModelLog, "A dictation could not be deleted: %s", qUtf8Printable(*failure));
          setDeleteFailure(tr("The dictation could not be deleted: %1").arg(*failure));
          return;
        }
        // Only now that the store has confirmed does the row go.
        std::erase_if(records_, [&](const storage::DictationRecord& record) { return record.id == id; });
        emit recordsChanged();
        services_.historyChanged();
        // The days' words are the store's own count: read again, with the panel still open.
        reload();
      });
}

void TrayPanelModel::clearAll() {
  setDeleteFailure({});
  std::weak_ptr<bool> alive = alive_;
  services_.history.onStore(
      [](DictationHistoryAccess::OpenedStore opened) -> std::optional<QString> {
        if (!opened) return storage::describe(opened.error());
        // The standard history: dictations kept for a retry (failed or partial) and those under
        // way stay.
        if (auto done = (*opened)->deleteStandardHistory(); !done) return storage::describe(done.error());
        return std::nullopt;
      },
      [this, alive](std::optional<QString> failure) {
        if (alive.expired()) return;
        // Both outcomes go on to historyChanged and reload(). After a success the list is emptied
        // at once, and the reload brings back whatever the store kept that isListed() accepts.
        if (failure) {
          qCWarning(trayPanelModelLog, "The history could not be cleared: %s", qUtf8Printable(*failure));
          setDeleteFailure(tr("The history could not be cleared: %1").arg(*failure));
        } else {
          records_.clear();
          emit recordsChanged();
        }
        services_.historyChanged();
        reload();
      });
}

QVariantList TrayPanelModel::recordItems() const { return items(records_); }

QVariantList TrayPanelModel::visibleRecordItems() const { return items(visibleRecords()); }

QVariantList TrayPanelModel::items(const std::vector<storage::DictationRecord>& records) const {
  QVariantList items;
  for (const auto& record : records) {
    items.append(QVariantMap{
        {QStringLiteral("id"), record.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("text"), record.finalTranscript.value_or(QString())},
        {QStringLiteral("appName"), record.targetAppName.value_or(QString())},
        {QStringLiteral("startedAt"), record.startedAt},
        {QStringLiteral("wordCount"), record.wordCount},
        {QStringLiteral("status"), statusName(record.status)},
        {QStringLiteral("hasAudio"), hasAudio(record)},
    });
  }
  return items;
}

QVariantList TrayPanelModel::dayItems() const {
  QVariantList items;
  for (const Day& day : days_)
    items.append(QVariantMap{{QStringLiteral("date"), day.date}, {QStringLiteral("words"), day.words}});
  return items;
}

}  // namespace pellumar::app
