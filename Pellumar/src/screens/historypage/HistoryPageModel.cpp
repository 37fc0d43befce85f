/*
 * Turns the history model and the page's own state into the values and signals that QML binds to,
 * and sends the user's actions back by record id. Changes arrive as signals: some drop the cached
 * day groups before asking for a redraw, the others only ask for the redraw. Deletions and the
 * spelling sheet pass through the screen model, which holds what is pending, while the text typed
 * into the sheet is kept here and reset when the sheet's record changes. A row's menu is stored
 * when it is handed out, because a later pick runs an entry of that stored menu.
 */
#include "screens/historypage/HistoryPageModel.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimeZone>
#include <unicode/locid.h>

#include "screens/historypage/HistoryConsentCard.h"
#include "screens/historypage/HistoryDayGroups.h"
#include "screens/historypage/HistoryDeletePrompt.h"
#include "screens/historypage/HistoryEmptyState.h"
#include "screens/historypage/HistoryPageTexts.h"
#include "screens/historypage/HistoryRecordRowModel.h"
#include "screens/history/SoundAlikeRequest.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::app {

// The parameter is moved into services_, so applications_ has to read the member. That works
// because services_ is declared before it and members are built in order of declaration.
HistoryPageModel::HistoryPageModel(HistoryViewModel& history, Services services, QObject* parent)
    : QObject(parent),
      history_(history),
      services_(std::move(services)),
      applications_(services_.applications),
      screen_(history) {
  // These can change which rows are listed or what a row shows, so the cached groups have to go as
  // well. Data newly read by row() needs its signal in this list, or the rows keep showing the old
  // value.
  for (auto signal : {&HistoryViewModel::recordsChanged, &HistoryViewModel::selectionChanged,
                      &HistoryViewModel::soundAlikeFixesChanged, &HistoryViewModel::searchTextChanged,
                      &HistoryViewModel::scopeChanged}) {
    connect(&history_, signal, this, [this] {
      groupsMayHaveChanged();
      emit pageChanged();
    });
  }
  // The page is drawn again with every change of the dictation state, as with its own changes.
  for (auto signal : {&HistoryViewModel::hasMadeHistoryChoiceChanged, &HistoryViewModel::historyEnabledChanged,
                      &HistoryViewModel::isLoadingChanged, &HistoryViewModel::insightsFilterChanged,
                      &HistoryViewModel::dictationActivityChanged}) {
    // Connected signal to signal: the cached rows stay, so a change of the dictation state does
    // not rebuild the whole list.
    connect(&history_, signal, this, &HistoryPageModel::pageChanged);
  }
  connect(&screen_, &HistoryScreenModel::changed, this, [this] {
    // Each presentation of the sheet starts from empty fields.
    const auto& record = screen_.spellingRecord();
    // Compared by id, so further changes while the same sheet is open keep what the user has
    // typed. Closing makes this empty and resets the sheet too, so opening it again for the same
    // record starts afresh.
    const std::optional<QUuid> shown = record ? std::optional<QUuid>(record->id) : std::nullopt;
    if (shown != sheetRecord_) {
      sheetRecord_ = shown;
      sheet_ = SpellingCorrectionSheetState();
    }
    emit pageChanged();
    emit spellingChanged();
  });
}

// Searches records() rather than the filtered list, so a row that a search has just hidden can
// still be found. The pointer leads into the history model's list: use it at once, and keep the
// id, not the pointer, for later. Null when no record has the id.
const storage::DictationRecord* HistoryPageModel::find(const QString& recordId) const {
  const QUuid id(recordId);
  for (const auto& record : history_.records()) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

// Only the Recovery Inbox carries a count. It is taken from recoveryRecords() and not from the
// list on show; the other tabs pass 0.
QVariantList HistoryPageModel::tabs() const {
  const auto item = [](HistoryTab tab, const char* title, const char* icon, int badge) {
    return QVariantMap{{QStringLiteral("tab"), HistoryTabs::rawValue(tab)},
                       {QStringLiteral("title"), historyPageText(title)},
                       {QStringLiteral("icon"), QString::fromLatin1(icon)},
                       {QStringLiteral("badge"), badge}};
  };
  // Audio stands between the two lists.
  return {item(HistoryTab::dictations, "Dictations", "text.alignleft", 0),
          item(HistoryTab::audio, "Audio", "waveform", 0),
          item(HistoryTab::recovery, "Recovery Inbox", "tray.and.arrow.down",
               static_cast<int>(history_.recoveryRecords().size()))};
}

QString HistoryPageModel::consentTitle() const { return HistoryConsentCard::title(); }
QString HistoryPageModel::consentMessage() const { return HistoryConsentCard::message(); }

QVariantList HistoryPageModel::consentFacts() const {
  QVariantList facts;
  const bool keeps = services_.audioHistoryKeepsRecordings();
  for (const auto& fact : HistoryConsentCard::facts(keeps))
    facts.append(QVariantMap{{QStringLiteral("icon"), fact.icon}, {QStringLiteral("text"), fact.text}});
  return facts;
}

// Loading wins over the other two answers, so a list still being read is not reported as empty.
// The test is on the filtered records: with 20 records and a search that matches none of them, the
// answer is "empty".
QString HistoryPageModel::content() const {
  if (history_.isLoading()) return QStringLiteral("loading");
  return history_.filteredRecords().empty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantMap HistoryPageModel::emptyState() const {
  const HistoryEmptyState state = HistoryEmptyState::choose(history_.scope(), history_.insightsFilter().has_value(),
                                                            history_.searchText(), history_.historyEnabled());
  return {{QStringLiteral("icon"), state.icon},
          {QStringLiteral("title"), state.title},
          {QStringLiteral("message"), state.message}};
}

QVariantMap HistoryPageModel::row(const storage::DictationRecord& record) const {
  const QString transcript = HistoryRecordRowModel::transcript(record);
  const QString categoryName = storage::displayName(record.category);
  // Only the recorded identity names the application whose icon stands for the row; the category's
  // symbol stands in when it names none.
  const TargetApplicationIcon icon = applications_.icon(record.targetBundleID.value_or(QString()));
  QVariantList fixes;
  // A record without fixes yields an empty list here. The order must be kept: the position of a
  // fix in this list is the index that keepAsHeard() takes.
  for (const SoundAlikeFix& fix : history_.soundAlikeFixes().value(record.id)) {
    const QString heard = fix.heard;
    fixes.append(QVariantMap{
        {QStringLiteral("written"), fix.written},
        {QStringLiteral("heard"), historyPageText("heard \u201C%1\u201D").arg(heard)},
        {QStringLiteral("keepLabel"), historyPageText("Keep \u201C%1\u201D and stop fixing it").arg(heard)},
        {QStringLiteral("tooltip"), historyPageText("Your Dictionary word, written where Parakeet heard \u201C%1\u201D").arg(heard)}});
  }
  // A row can show text and still not be copyable: the transcript falls back to the error message
  // or a notice, while copying looks at the final transcript alone. Likewise a failed row is
  // recoverable only if its recording has a path.
  return {{QStringLiteral("id"), record.id.toString(QUuid::WithoutBraces)},
          {QStringLiteral("source"), record.targetAppName.value_or(categoryName)},
          {QStringLiteral("time"), HistoryDayGroups::timeOfDay(record.startedAt, QLocale(), QTimeZone::systemTimeZone())},
          {QStringLiteral("categoryName"), categoryName},
          {QStringLiteral("categorySymbol"), HistoryRecordRowModel::categorySymbol(record.category)},
          {QStringLiteral("appIconSource"), icon.source},
          {QStringLiteral("appIconName"), icon.themeName},
          {QStringLiteral("isPartial"), record.isPartial},
          {QStringLiteral("failed"), record.status == storage::DictationStatus::failed},
          {QStringLiteral("transcript"), transcript},
          {QStringLiteral("showsMore"), HistoryRecordRowModel::showsMoreControl(transcript)},
          {QStringLiteral("expanded"), expanded_.contains(record.id)},
          {QStringLiteral("recoverable"), HistoryRecordRowModel::isRecoverable(record)},
          {QStringLiteral("copyable"), HistoryRecordRowModel::copyableText(record).has_value()},
          {QStringLiteral("selected"), history_.selection().contains(record.id)},
          {QStringLiteral("fixes"), fixes}};
}

// Rows are built on the first read after a change and served from groups_ until
// groupsMayHaveChanged() empties it. An empty list counts as a stored result, since the optional
// tells it apart from no result.
QVariantList HistoryPageModel::groups() const {
  if (groups_) return *groups_;
  QVariantList groups;
  for (const HistoryDayGroup& group : HistoryDayGroups::group(history_.filteredRecords(), now(), icu::Locale::getDefault(),
                                                              QTimeZone::systemTimeZone())) {
    QVariantList rows;
    for (const auto& record : group.records) rows.append(row(record));
    groups.append(QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("rows"), rows}});
  }
  groups_ = groups;
  return groups;
}

// The cache is dropped before the signal because a binding may read groups() again while the
// signal is being delivered; in the other order it would get the old rows.
void HistoryPageModel::groupsMayHaveChanged() {
  groups_.reset();
  emit groupsChanged();
}

QString HistoryPageModel::deleteAllTitle() const { return HistoryDeletePrompt::deleteAllButtonTitle(history_.scope()); }

bool HistoryPageModel::showsAlert() const {
  return screen_.confirmsDeleteAll() || screen_.confirmsDeleteSelected() || screen_.recordToDelete().has_value();
}

namespace {

// These tests stand in the same order as in confirmAlert(), and the two must stay alike. If
// delete-all and a single record were both pending, the alert would speak of delete-all, and its
// Delete has to carry out that one.
std::optional<HistoryDeletePrompt> promptOf(const HistoryScreenModel& screen, const HistoryViewModel& history) {
  // Title and message follow the scope in force while the alert is drawn.
  if (screen.confirmsDeleteAll()) return HistoryDeletePrompt::deleteAll(history.scope());
  if (screen.confirmsDeleteSelected()) return HistoryDeletePrompt::deleteSelected(history.selection().size());
  if (screen.recordToDelete()) return HistoryDeletePrompt::deleteRecord();
  return std::nullopt;
}

}  // namespace

QString HistoryPageModel::alertTitle() const {
  const auto prompt = promptOf(screen_, history_);
  return prompt ? prompt->title : QString();
}

QString HistoryPageModel::alertMessage() const {
  const auto prompt = promptOf(screen_, history_);
  return prompt ? prompt->message : QString();
}

// Runs one confirmation at most, and does nothing when none is pending.
void HistoryPageModel::confirmAlert() {
  if (screen_.confirmsDeleteAll()) return screen_.confirmDeleteAll();
  if (screen_.confirmsDeleteSelected()) return screen_.confirmDeleteSelected();
  if (screen_.recordToDelete()) return screen_.confirmDeleteRecord();
}

// The signal is sent only when the tab differs, but the scope is applied either way: on a first
// showing the remembered tab may equal the initial one while the history model stands on another
// scope. A tab that has no scope leaves the current one in place.
void HistoryPageModel::containerShown() {
  const HistoryTab tab = HistoryTabs::restored(services_.standardStore.stringValue(HistoryTabs::storageKey));
  if (tab != tab_) {
    tab_ = tab;
    emit selectedTabChanged();
  }
  if (const auto scope = HistoryTabs::scope(tab)) screen_.showScope(*scope);
}

void HistoryPageModel::selectTab(const QString& rawValue) {
  const auto tab = HistoryTabs::fromRawValue(rawValue);
  // An unknown name or the tab already shown ends here, so only a name that parsed is written to
  // the store.
  if (!tab || *tab == tab_) return;
  tab_ = *tab;
  services_.standardStore.setString(HistoryTabs::storageKey, rawValue);
  if (const auto scope = HistoryTabs::scope(*tab)) screen_.showScope(*scope);
  emit selectedTabChanged();
}

void HistoryPageModel::answerConsent(bool keepsHistory) {
  if (keepsHistory) screen_.enableLocalHistory();
  else screen_.keepNoHistory();
}

bool HistoryPageModel::copy(const QString& recordId) {
  const auto* record = find(recordId);
  // Stops at the first thing lacking, so false covers an unknown record, an absent clipboard,
  // nothing to copy and a write that did not land.
  return record && services_.pasteboard && HistoryRecordRowModel::copy(*record, *services_.pasteboard);
}

void HistoryPageModel::retry(const QString& recordId) {
  if (const auto* record = find(recordId)) history_.retry(*record);
}

void HistoryPageModel::correctSpelling(const QString& recordId) {
  if (const auto* record = find(recordId)) screen_.correctSpelling(*record);
}

void HistoryPageModel::toggleSelection(const QString& recordId) {
  // The lookup keeps the id of a record that is gone from being added to the selection.
  if (find(recordId)) history_.toggleSelection(QUuid(recordId));
}

void HistoryPageModel::toggleExpanded(const QString& recordId) {
  const QUuid id(recordId);
  // remove() answers whether the id was in the set, so an expanded row is collapsed and a
  // collapsed one expanded. The flag is part of the cached row, which is why the groups are
  // dropped although no record changed.
  if (!expanded_.remove(id)) expanded_.insert(id);
  groupsMayHaveChanged();
}

void HistoryPageModel::keepAsHeard(const QString& recordId, int fixIndex) {
  const auto* record = find(recordId);
  if (!record) return;
  const auto fixes = history_.soundAlikeFixes().value(record->id);
  // The index comes from a row drawn earlier, and the fixes may have changed since. With two
  // fixes, 0 and 1 pass while -1 and 2 are ignored; with none, every index is.
  if (fixIndex < 0 || fixIndex >= fixes.size()) return;
  history_.keepAsHeard(fixes[fixIndex], *record);
}

void HistoryPageModel::askDeleteRecord(const QString& recordId) {
  if (const auto* record = find(recordId)) screen_.askDeleteRecord(*record);
}

QVariantList HistoryPageModel::menuEntries(const QString& recordId) {
  // Emptied first, so that asking for an unknown record does not leave the previous record's
  // actions behind for pickMenuEntry() to run.
  openMenu_.clear();
  const auto* found = find(recordId);
  if (!found) return {};
  const storage::DictationRecord record = *found;
  // Each entry acts on the record as the menu showed it, by its id, so a refresh meanwhile is harmless.
  const QString id = recordId;
  HistoryRecordRowModel::Actions actions;
  actions.copy = [this, id] { copy(id); };
  actions.retry = [this, id] { retry(id); };
  actions.correctSpelling = [this, id] { correctSpelling(id); };
  actions.setCategory = [this, id](storage::DictationCategory category) {
    // The other entries call a page method that does the lookup itself. This one has no such
    // method, so it finds the record here and does nothing if it is gone.
    if (const auto* shown = find(id)) history_.setCategory(category, *shown);
  };
  actions.deleteRecord = [this, id] { askDeleteRecord(id); };
  actions.toggleSelection = [this, id] { toggleSelection(id); };
  openMenu_ = VornMenuContent(HistoryRecordRowModel::menuItems(record, history_.selection().contains(record.id), actions))
                  .entries();
  return VornMenuContent::toVariant(openMenu_);
}

// A path has meaning only within the menu that menuEntries() built last, because the positions
// depend on what that record offers.
void HistoryPageModel::pickMenuEntry(const QString& path) { VornMenuContent::run(openMenu_, path); }

QString HistoryPageModel::spellingTranscript() const {
  const auto& record = screen_.spellingRecord();
  return record ? record->finalTranscript.value_or(QString()) : QString();
}

QString HistoryPageModel::spellingScope() const {
  const auto& record = screen_.spellingRecord();
  return record ? CorrectionLanguageScopes::displayName(correctionScope(*record)) : QString();
}

QVariantList HistoryPageModel::spellingSuggestions() const {
  QVariantList list;
  for (const CorrectionSuggestion& suggestion : sheet_.visibleSuggestions(screen_.spellingSuggestions())) {
    list.append(QVariantMap{{QStringLiteral("id"), suggestion.id()},
                            {QStringLiteral("source"), suggestion.source},
                            {QStringLiteral("replacement"), suggestion.replacement}});
  }
  return list;
}

void HistoryPageModel::setSpellingSource(const QString& text) {
  // Unchanged text emits nothing, which ends the round when a bound field writes back the value it
  // was just given.
  if (sheet_.source == text) return;
  sheet_.source = text;
  emit spellingChanged();
}

void HistoryPageModel::setSpellingReplacement(const QString& text) {
  if (sheet_.replacement == text) return;
  sheet_.replacement = text;
  emit spellingChanged();
}

void HistoryPageModel::saveWith(const QString& source, const QString& replacement) {
  // sheetRecord_ follows the screen model through its changed signal; when it is empty no sheet is
  // open and there is nothing to save for.
  if (!sheetRecord_) return;
  const QUuid shown = *sheetRecord_;
  screen_.saveSpelling(source, replacement, [this, alive = std::weak_ptr<bool>(alive_), shown](bool saved) {
    // The answer may come after the page is destroyed. alive_ goes with the page, so the expired
    // pointer stops the callback before it touches a member.
    if (alive.expired()) return;
    // A refusal shows the failure line on the sheet it was made from; a success has closed it.
    if (sheetRecord_ == shown) {
      // A successful save normally does not get here: the screen model closes the sheet before it
      // calls back, and its changed signal has emptied sheetRecord_ by then. An answer for a
      // record whose sheet has since given way to another's is dropped as well.
      sheet_.saved(saved);
      emit spellingChanged();
    }
  });
}

void HistoryPageModel::saveSpelling() {
  // canSaveSpelling reads the same test, so what the page offers and what is accepted here agree.
  if (!sheet_.canSave()) return;
  saveWith(sheet_.source, sheet_.replacement);
}

void HistoryPageModel::acceptSuggestion(const QString& suggestionId) {
  for (const CorrectionSuggestion& suggestion : screen_.spellingSuggestions()) {
    // Saves the suggestion's own words and leaves the typed fields alone, so after a refusal the
    // user's text is still there. An id that matches no suggestion does nothing.
    if (suggestion.id() == suggestionId) return saveWith(suggestion.source, suggestion.replacement);
  }
}

void HistoryPageModel::dismissSuggestion(const QString& suggestionId) {
  for (const CorrectionSuggestion& suggestion : screen_.spellingSuggestions()) {
    if (suggestion.id() != suggestionId) continue;
    // Noted in the sheet state alone, with the screen model's list left whole, so a dismissal
    // lasts until that state is reset by closing the sheet or by another record.
    sheet_.dismiss(suggestion);
    emit spellingChanged();
    return;
  }
}

}  // namespace pellumar::app
