/*
 * Loads the saved dictations and keeps search, scope and selection in step with the rows loaded.
 * refresh queues refreshNow, which asks the store in turn for the usage switch, the privacy
 * counts, the records and last the sound-alike fixes; publish shows the first three before the
 * fixes are sought. A load takes its number from refreshGeneration_, and its answers count only
 * while that number is the newest. The setters at the end emit after the member has changed, so a
 * slot reads the new value.
 */
#include "screens/history/HistoryViewModel.h"

#include <QLoggingCategory>
#include <QTimeZone>

#include "screens/history/InsightsFilterDescription.h"
#include "screens/history/SoundAlikeRequest.h"
#include "screens/history/UserLocale.h"
#include "pellumar/core/concurrency/QueueAssertion.h"

namespace pellumar::app {

namespace {
Q_LOGGING_CATEGORY(historyModelLog, "com.pellumar.app.history")
}  // namespace

// What one load gathered before anything is shown; a load that fails halfway leaves the previous
// records in place.
struct HistoryViewModel::Loaded {
  bool usageMetadataEnabled = false;
  storage::PrivacyInventory inventory;
  Records records;
};

// preferences_ is built from services_.defaults, so services_ must stay declared before it in the
// class. The flags are set without signals because nothing can be connected yet, and the load is
// only queued, so it begins after the constructor has returned.
HistoryViewModel::HistoryViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), preferences_(services_.defaults) {
  historyEnabled_ = preferences_.isHistoryEnabled();
  hasMadeHistoryChoice_ = preferences_.hasMadeHistoryChoice();
  retainsFailedAudio_ = preferences_.retainsFailedAudio();
  refresh();
}

HistoryViewModel::~HistoryViewModel() {
  if (historyChoiceTask_) historyChoiceTask_->request_stop();
}

bool HistoryViewModel::isDictationActive() const {
  return services_.isDictationActive();
}

// Narrowing the search narrows the selection for good: with A, B and C selected and a text that
// matches only A, the selection becomes A, and emptying the search later does not bring B and C
// back.
void HistoryViewModel::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  emit searchTextChanged();
  pruneSelectionToVisible();
}

void HistoryViewModel::setScope(Scope scope) {
  if (scope == scope_) return;
  scope_ = scope;
  emit scopeChanged();
  pruneSelectionToVisible();
}

// A name that stands for no scope is ignored and the current scope stays.
void HistoryViewModel::setScopeName(const QString& name) {
  if (const auto scope = HistoryScopes::fromString(name)) setScope(*scope);
}

// Entry i belongs to records_[i], and filteredRecords relies on that pairing. The reference
// returned holds only until setRecords drops the cache.
const std::vector<HistorySearch::FoldedRecord>& HistoryViewModel::foldedRecords() const {
  if (!folded_) {
    std::vector<HistorySearch::FoldedRecord> folded;
    folded.reserve(records_.size());
    for (const auto& record : records_) folded.push_back(HistorySearch::fold(record));
    folded_ = std::move(folded);
  }
  return *folded_;
}

HistoryViewModel::Records HistoryViewModel::filteredRecords() const {
  const QString needle = HistorySearch::needle(searchText_);
  if (needle.isEmpty()) return scopedRecords();
  const auto& folded = foldedRecords();
  Records kept;
  // Runs over the loaded rows rather than the scoped ones, because a filtered copy would no longer
  // share its indexes with folded.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (HistoryScopes::contains(scope_, records_[i]) && HistorySearch::matches(folded[i], needle))
      kept.push_back(records_[i]);
  }
  return kept;
}

std::optional<QString> HistoryViewModel::insightsFilterDescription() const {
  if (!insightsFilter_) return std::nullopt;
  InsightsFilterDescription::Filter filter{insightsFilter_->start, insightsFilter_->end, insightsFilter_->category,
                                           insightsFilter_->bundleIdentifier, std::nullopt};
  if (!records_.empty()) filter.firstRecordAppName = records_.front().targetAppName;
  return InsightsFilterDescription::describe(filter, UserLocale::current(), QTimeZone::systemTimeZone());
}

void HistoryViewModel::refresh() {
  // A task of its own, so that a caller never sees the model change under its feet.
  QMetaObject::invokeMethod(this, [this] { refreshNow(); }, Qt::QueuedConnection);
}

void HistoryViewModel::applyInsightsFilter(const QDateTime& start, const QDateTime& end,
                                           const std::optional<QString>& bundleIdentifier,
                                           const std::optional<storage::DictationCategory>& category) {
  // Set before the load is queued, because chooseRecords reads the filter when the load gets that
  // far. An old search or scope would narrow the result further, and the old rows would stand
  // under the new filter until the load answered, so they are reset first.
  insightsFilter_ = InsightsFilter{start, end, bundleIdentifier, category};
  emit insightsFilterChanged();
  setSearchText(QString());
  setScope(Scope::all);
  setRecords({});
  refresh();
}

void HistoryViewModel::clearInsightsFilter() {
  insightsFilter_.reset();
  emit insightsFilterChanged();
  setRecords({});
  refresh();
}

void HistoryViewModel::toggleSelection(const QUuid& id) {
  QSet<QUuid> selection = selection_;
  if (!selection.remove(id)) selection.insert(id);
  setSelection(std::move(selection));
}

void HistoryViewModel::selectAllVisible() {
  QSet<QUuid> visible;
  for (const auto& record : filteredRecords()) visible.insert(record.id);
  setSelection(std::move(visible));
}

void HistoryViewModel::pruneSelectionToVisible() {
  if (selection_.isEmpty()) return;
  QSet<QUuid> visible;
  for (const auto& record : filteredRecords())
    if (selection_.contains(record.id)) visible.insert(record.id);
  setSelection(std::move(visible));
}

void HistoryViewModel::refreshNow(std::function<void()> done) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  // With load 4 under way, a new call makes this 5; the answers of load 4 then compare 4 with 5
  // and only run their done.
  const quint64 generation = ++refreshGeneration_;
  setIsLoading(true);
  auto finish = [done] {
    if (done) done();
  };
  // opening is true only when the provider gave no store. A later failure, such as the records not
  // being read, means the store did open, so storeDoesNotOpen_ goes back to false; applicationGone
  // does not count as a store that cannot open either.
  auto fail = [this, generation, finish](const HistoryFailure& failure, bool opening = false) {
    // A load that a newer one overtook leaves everything to it.
    if (generation == refreshGeneration_) {
      const bool doesNotOpen = opening && failure != HistoryFailure::applicationGone();
      // The screens tell a store that does not open in words of their own; its reason is kept
      // here, once for each new reason rather than at every reload.
      if (doesNotOpen && storeOpenFailure_ != failure.description)
        qCWarning(historyModelLog, "The saved history does not open: %s", qUtf8Printable(failure.description));
      if (doesNotOpen) storeOpenFailure_ = failure.description;
      else if (opening) storeOpenFailure_.reset();
      // The counts may be out of date after a failure, so they are marked unavailable; the signal
      // is sent only if one of the two flags changes.
      if (privacyInventoryAvailable_ || storeDoesNotOpen_ != doesNotOpen) {
        privacyInventoryAvailable_ = false;
        storeDoesNotOpen_ = doesNotOpen;
        emit privacyInventoryChanged();
      }
      report(failure);
      setIsLoading(false);
    }
    finish();
  };
  services_.vaultProvider(guarded([this, generation, fail, finish](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) return fail(vault.error(), true);
    HistoryVault* store = *vault;
    store->usageMetadataRetentionEnabled(guarded([=, this](Expected<bool, HistoryFailure> usage) {
      if (!usage) return fail(usage.error());
      store->privacyInventory(guarded([=, this](Expected<storage::PrivacyInventory, HistoryFailure> inventory) {
        if (!inventory) return fail(inventory.error());
        chooseRecords(*store, guarded([=, this](Expected<Records, HistoryFailure> records) {
          if (!records) return fail(records.error());
          if (generation != refreshGeneration_) return finish();
          publish(Loaded{*usage, *inventory, std::move(*records)});
          loadSoundAlikeFixes(records_, guarded([=, this](HistoryVault::SoundAlikeFixes fixes) {
            // Fixes found for records a newer load replaced would offer what was already kept as
            // heard; the newer load brings its own.
            if (generation != refreshGeneration_) return finish();
            soundAlikeFixes_ = std::move(fixes);
            emit soundAlikeFixesChanged();
            setErrorMessage(std::nullopt);
            // The signals sent just above run directly connected slots at once, and one may have
            // started a newer load, which then owns the loading flag.
            if (generation == refreshGeneration_) setIsLoading(false);
            finish();
          }));
        }));
      }));
    }));
  }));
}

void HistoryViewModel::chooseRecords(HistoryVault& vault, HistoryAnswer<Records> answer) {
  // The filter comes first: it applies even with the history switched off, and its range is not
  // cut to recentLimit.
  if (insightsFilter_) {
    return vault.history(insightsFilter_->start, insightsFilter_->end, insightsFilter_->bundleIdentifier,
                         insightsFilter_->category, std::move(answer));
  }
  // Switched off after having been on, the history still lists what it kept.
  if (historyEnabled_ || preferences_.hasEverEnabledHistory()) return vault.recent(recentLimit, std::move(answer));
  answer(Records());
}

void HistoryViewModel::publish(Loaded loaded) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (loaded.usageMetadataEnabled != usageMetadataEnabled_) {
    usageMetadataEnabled_ = loaded.usageMetadataEnabled;
    emit usageMetadataEnabledChanged();
  }
  savedTranscriptCount_ = loaded.inventory.savedTranscriptCount;
  recoveryAudioCount_ = loaded.inventory.recoveryAudioCount;
  privacyInventoryAvailable_ = true;
  storeDoesNotOpen_ = false;
  storeOpenFailure_.reset();
  emit privacyInventoryChanged();
  setRecords(std::move(loaded.records));
  // Runs after setRecords, since it checks against the new rows. Search and scope are not
  // consulted here.
  QSet<QUuid> kept;
  for (const auto& record : records_)
    if (selection_.contains(record.id)) kept.insert(record.id);
  setSelection(std::move(kept));
}

// done runs with no fixes when there is nothing to offer, and may run before this returns. records
// is read only up to the first store call; the answer works with entries alone.
void HistoryViewModel::loadSoundAlikeFixes(const Records& records,
                                           std::function<void(HistoryVault::SoundAlikeFixes)> done) {
  if (!services_.repairsSoundAlikes()) return done({});
  auto entries = soundAlikeRequest(records);
  if (entries.empty()) return done({});
  // spelling is copied into the test handed over, because the store works on its own queue and the
  // test must not reach back into the model there.
  services_.vaultProvider(guarded([this, entries = std::move(entries), done](Expected<HistoryVault*, HistoryFailure> vault) mutable {
    // Fixes are an offer, not a result: a failure offers none and says nothing.
    if (!vault) return done({});
    (*vault)->soundAlikeFixes(std::move(entries), [spelling = services_.spelling](const QString& word) { return spelling(word); },
                              [done](Expected<HistoryVault::SoundAlikeFixes, HistoryFailure> fixes) {
                                done(fixes ? std::move(*fixes) : HistoryVault::SoundAlikeFixes());
                              });
  }));
}

void HistoryViewModel::setRecords(Records records) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  records_ = std::move(records);
  // Dropped before the signal: a slot that asks for filteredRecords would otherwise pair the new
  // rows with the old texts.
  folded_.reset();
  emit recordsChanged();
}

void HistoryViewModel::setSelection(QSet<QUuid> selection) {
  if (selection == selection_) return;
  selection_ = std::move(selection);
  emit selectionChanged();
}

void HistoryViewModel::setErrorMessage(std::optional<QString> message) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  if (message == errorMessage_) return;
  errorMessage_ = std::move(message);
  emit errorMessageChanged();
}

void HistoryViewModel::setIsLoading(bool loading) {
  if (loading == isLoading_) return;
  isLoading_ = loading;
  emit isLoadingChanged();
}

// Changes the member and tells the screens; writing the preference is up to the caller.
void HistoryViewModel::setHistoryEnabledFlag(bool enabled) {
  if (enabled == historyEnabled_) return;
  historyEnabled_ = enabled;
  emit historyEnabledChanged();
}

void HistoryViewModel::setHasMadeHistoryChoiceFlag(bool made) {
  if (made == hasMadeHistoryChoice_) return;
  hasMadeHistoryChoice_ = made;
  emit hasMadeHistoryChoiceChanged();
}

void HistoryViewModel::setRetainsFailedAudioFlag(bool retains) {
  if (retains == retainsFailedAudio_) return;
  retainsFailedAudio_ = retains;
  emit retainsFailedAudioChanged();
}

void HistoryViewModel::setIsResettingVault(bool resetting) {
  if (resetting == isResettingVault_) return;
  isResettingVault_ = resetting;
  emit isResettingVaultChanged();
}

}  // namespace pellumar::app
