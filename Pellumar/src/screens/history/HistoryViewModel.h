#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "screens/history/HistoryScope.h"
#include "screens/history/HistorySearch.h"
#include "screens/history/HistoryVault.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

// The one model behind everything that shows the saved dictations: the records last loaded, the
// search, the selection, the scope, the insights page's filter, the history switches, the privacy
// counts and the sound-alike fixes offered on each record; and every operation that changes them.
// It reaches the store only through its provider, and only the newest load publishes. Failures
// are told through `errorMessage` alone. Lives on the main thread for the life of the process.
class HistoryViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(QString scope READ scopeName WRITE setScopeName NOTIFY scopeChanged)
  Q_PROPERTY(bool historyEnabled READ historyEnabled NOTIFY historyEnabledChanged)
  Q_PROPERTY(bool hasMadeHistoryChoice READ hasMadeHistoryChoice NOTIFY hasMadeHistoryChoiceChanged)
  Q_PROPERTY(bool retainsFailedAudio READ retainsFailedAudio NOTIFY retainsFailedAudioChanged)
  Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
  Q_PROPERTY(bool usageMetadataEnabled READ usageMetadataEnabled NOTIFY usageMetadataEnabledChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(qint64 savedTranscriptCount READ savedTranscriptCount NOTIFY privacyInventoryChanged)
  Q_PROPERTY(qint64 recoveryAudioCount READ recoveryAudioCount NOTIFY privacyInventoryChanged)
  Q_PROPERTY(bool privacyInventoryAvailable READ privacyInventoryAvailable NOTIFY privacyInventoryChanged)
  Q_PROPERTY(bool isResettingVault READ isResettingVault NOTIFY isResettingVaultChanged)
  Q_PROPERTY(QString insightsFilterDescription READ insightsFilterDescriptionText NOTIFY insightsFilterChanged)
  Q_PROPERTY(bool isDictationActive READ isDictationActive NOTIFY dictationActivityChanged)

 public:
  using Scope = HistoryScope;
  using Records = std::vector<storage::DictationRecord>;
  static constexpr qint64 recentLimit = 500;

  struct Services {
    // The history switches; it must outlive the model.
    SettingsStore& defaults;
    RequiredHook<void(HistoryAnswer<HistoryVault*>)> vaultProvider{"HistoryViewModel.vaultProvider"};
    // Deletes a store that cannot be opened (its database, audio and key), so that the next
    // opening starts an empty one; only ever after the user agreed to erase everything.
    RequiredHook<void(HistoryAnswer<Done>)> resetUnopenableStore{"HistoryViewModel.resetUnopenableStore"};
    // Runs a failed dictation again; answers nothing when it completed, else what to tell the user.
    RequiredHook<void(const storage::DictationRecord&, std::function<void(Expected<Done, QString>)>)> retryRecord{
        "HistoryViewModel.retryRecord"};
    RequiredHook<void()> privacyChanged{"HistoryViewModel.privacyChanged"};
    RequiredHook<bool()> isDictationActive{"HistoryViewModel.isDictationActive"};
    // The sound-alike repair switch and the ordinary-word test the repair was made with.
    RequiredHook<bool()> repairsSoundAlikes{"HistoryViewModel.repairsSoundAlikes"};
    RequiredHook<bool(const QString&)> spelling{"HistoryViewModel.spelling"};
    RequiredHook<QDateTime()> now{"HistoryViewModel.now"};
  };

  struct InsightsFilter {
    QDateTime start;
    QDateTime end;
    std::optional<QString> bundleIdentifier;
    std::optional<storage::DictationCategory> category;
  };

  // Starts the first load at once.
  explicit HistoryViewModel(Services services, QObject* parent = nullptr);
  ~HistoryViewModel() override;

  // Called after an operation has changed the history; the owner installs it after construction.
  RequiredHook<void()> onHistoryChanged{"HistoryViewModel.onHistoryChanged"};

  const Records& records() const { return records_; }
  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  const QSet<QUuid>& selection() const { return selection_; }
  Scope scope() const { return scope_; }
  void setScope(Scope scope);
  QString scopeName() const { return HistoryScopes::toString(scope_); }
  void setScopeName(const QString& name);
  bool historyEnabled() const { return historyEnabled_; }
  bool hasMadeHistoryChoice() const { return hasMadeHistoryChoice_; }
  bool retainsFailedAudio() const { return retainsFailedAudio_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  QString errorMessageText() const { return errorMessage_.value_or(QString()); }
  const std::optional<InsightsFilter>& insightsFilter() const { return insightsFilter_; }
  bool usageMetadataEnabled() const { return usageMetadataEnabled_; }
  bool isLoading() const { return isLoading_; }
  qint64 savedTranscriptCount() const { return savedTranscriptCount_; }
  qint64 recoveryAudioCount() const { return recoveryAudioCount_; }
  bool privacyInventoryAvailable() const { return privacyInventoryAvailable_; }
  // Whether the last load found the store unable to open (told with privacyInventoryChanged):
  // only erasing everything starts it again.
  bool storeDoesNotOpen() const { return storeDoesNotOpen_; }
  // Why the store did not open at the last load that found it so; the screens tell it in words of
  // their own, and `errorMessage` equals it until another failure takes its place.
  const std::optional<QString>& storeOpenFailure() const { return storeOpenFailure_; }
  bool isResettingVault() const { return isResettingVault_; }
  const HistoryVault::SoundAlikeFixes& soundAlikeFixes() const { return soundAlikeFixes_; }
  quint64 refreshGeneration() const { return refreshGeneration_; }
  bool isDictationActive() const;

  Records standardRecords() const { return HistoryScopes::filter(records_, Scope::all); }
  Records recoveryRecords() const { return HistoryScopes::filter(records_, Scope::recovery); }
  Records scopedRecords() const { return HistoryScopes::filter(records_, scope_); }
  // The scoped records the search lets through; the loaded rows' texts are folded once per load.
  Records filteredRecords() const;
  std::optional<QString> insightsFilterDescription() const;
  QString insightsFilterDescriptionText() const { return insightsFilterDescription().value_or(QString()); }

  // Loads.
  Q_INVOKABLE void refresh();
  void applyInsightsFilter(const QDateTime& start, const QDateTime& end, const std::optional<QString>& bundleIdentifier,
                           const std::optional<storage::DictationCategory>& category);
  Q_INVOKABLE void clearInsightsFilter();

  // Selection.
  void toggleSelection(const QUuid& id);
  Q_INVOKABLE void selectAllVisible();
  Q_INVOKABLE void clearSelection() { setSelection({}); }

  // Fire-and-forget operations: each answers through `errorMessage` and the next load.
  Q_INVOKABLE void setHistoryEnabled(bool enabled);
  Q_INVOKABLE void setRetainsFailedAudio(bool retains);
  void retry(const storage::DictationRecord& record);
  void deleteRecord(const storage::DictationRecord& record);
  Q_INVOKABLE void deleteSelected();
  void keepAsHeard(const SoundAlikeFix& fix, const storage::DictationRecord& record);
  void setCategory(storage::DictationCategory category, const storage::DictationRecord& record);
  void deleteAll(Scope scope);

  // Awaited operations: `done` gets the result, on the main thread.
  void spellingSuggestions(const storage::DictationRecord& record, std::function<void(QList<CorrectionSuggestion>)> done);
  void addSpellingCorrection(const QString& source, const QString& replacement, const storage::DictationRecord& record,
                             std::function<void(bool)> done);
  void deleteAllTranscripts(std::function<void(bool)> done);
  void resetVault(std::function<void(bool)> done);
  void deleteAllRecoveryAudio(std::function<void(bool)> done);

  // The application's state changed: screens read the dictation test again.
  void dictationActivityMayHaveChanged() { emit dictationActivityChanged(); }

  static inline const QString spellingNotInTranscriptMessage =
      QStringLiteral("The incorrect spelling must appear in this transcript.");
  static inline const QString spellingRefusedMessage =
      QStringLiteral("Use two different non-empty spellings. This spelling may already have a rule.");
  static inline const QString resetWhileDictatingMessage =
      QStringLiteral("Finish or cancel the current dictation before resetting your data.");

 signals:
  void recordsChanged();
  void searchTextChanged();
  void selectionChanged();
  void scopeChanged();
  void historyEnabledChanged();
  void hasMadeHistoryChoiceChanged();
  void retainsFailedAudioChanged();
  void errorMessageChanged();
  void insightsFilterChanged();
  void usageMetadataEnabledChanged();
  void isLoadingChanged();
  void privacyInventoryChanged();
  void isResettingVaultChanged();
  void soundAlikeFixesChanged();
  void dictationActivityChanged();

 private:
  struct Loaded;
  // The load every operation awaits: `done` runs when it has published, failed or been overtaken.
  void refreshNow(std::function<void()> done = {});
  void chooseRecords(HistoryVault& vault, HistoryAnswer<Records> answer);
  void publish(Loaded loaded);
  void loadSoundAlikeFixes(const Records& records, std::function<void(HistoryVault::SoundAlikeFixes)> done);
  // Gets the store; a failure is reported and `then` does not run.
  void withVault(std::function<void(HistoryVault&)> then);
  void report(const HistoryFailure& failure) { setErrorMessage(failure.description); }
  void historyChanged();
  QDateTime now() const { return services_.now(); }
  void deleteSelectedFrom(HistoryVault& vault, std::vector<QUuid> ids, std::size_t next, int deleted,
                          std::optional<HistoryFailure> firstFailure);
  void endReset(bool succeeded, std::function<void(bool)> done);
  // The reset of a store that does not open, and what both resets do once the store is empty.
  void resetUnopenableVault(std::function<void(bool)> done);
  void finishReset(std::function<void(bool)> done);

  void setRecords(Records records);
  void setSelection(QSet<QUuid> selection);
  // Keeps selected only what the list shows now.
  void pruneSelectionToVisible();
  void setErrorMessage(std::optional<QString> message);
  void setIsLoading(bool loading);
  void setHistoryEnabledFlag(bool enabled);
  void setHasMadeHistoryChoiceFlag(bool made);
  void setRetainsFailedAudioFlag(bool retains);
  void setIsResettingVault(bool resetting);
  const std::vector<HistorySearch::FoldedRecord>& foldedRecords() const;

  // Runs `work` only while this model lives.
  template <class F>
  auto guarded(F work);

  Services services_;
  storage::HistoryPreferences preferences_;
  Records records_;
  QString searchText_;
  QSet<QUuid> selection_;
  Scope scope_ = Scope::all;
  bool historyEnabled_ = false;
  bool hasMadeHistoryChoice_ = false;
  bool retainsFailedAudio_ = false;
  std::optional<QString> errorMessage_;
  std::optional<InsightsFilter> insightsFilter_;
  bool usageMetadataEnabled_ = false;
  bool isLoading_ = false;
  qint64 savedTranscriptCount_ = 0;
  qint64 recoveryAudioCount_ = 0;
  bool privacyInventoryAvailable_ = false;
  bool storeDoesNotOpen_ = false;
  std::optional<QString> storeOpenFailure_;
  bool isResettingVault_ = false;
  HistoryVault::SoundAlikeFixes soundAlikeFixes_;
  quint64 refreshGeneration_ = 0;
  std::optional<std::stop_source> historyChoiceTask_;
  // The loaded rows' searchable texts, folded at the first search after a load and kept in memory
  // only, for as long as those rows are listed.
  mutable std::optional<std::vector<HistorySearch::FoldedRecord>> folded_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class F>
auto HistoryViewModel::guarded(F work) {
  return [alive = std::weak_ptr<bool>(alive_), work = std::move(work)](auto&&... arguments) mutable {
    if (alive.expired()) return;
    work(std::forward<decltype(arguments)>(arguments)...);
  };
}

}  // namespace pellumar::app
