#pragma once

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "screens/history/HistoryVault.h"

namespace pellumar::app {

// The History screens' store over the application's one history access: each call is queued behind
// the store work asked for before it and answered on the main thread. The access must outlive it,
// and so must every answer's captures (the callers guard their own lifetime).
class QueuedHistoryVault final : public HistoryVault {
 public:
  explicit QueuedHistoryVault(DictationHistoryAccess& access) : access_(access) {}

  // Opens the store when needed and answers with this object, or why it cannot open.
  void provide(HistoryAnswer<HistoryVault*> answer);

  void usageMetadataRetentionEnabled(HistoryAnswer<bool> answer) override;
  void privacyInventory(HistoryAnswer<storage::PrivacyInventory> answer) override;
  void recent(qint64 limit, HistoryAnswer<Records> answer) override;
  void history(QDateTime start, QDateTime end, std::optional<QString> bundleIdentifier,
               std::optional<storage::DictationCategory> category, HistoryAnswer<Records> answer) override;
  void soundAlikeFixes(std::vector<storage::SoundAlikeEntry> entries, DictionaryRepair::WordTest spelling,
                       HistoryAnswer<SoundAlikeFixes> answer) override;
  void setInsightsHistoryCollectionEnabled(bool enabled, QDateTime now, HistoryAnswer<Done> answer) override;
  void deleteAllRecoveryAudio(HistoryAnswer<int> answer) override;
  void deleteRecord(QUuid id, HistoryAnswer<Done> answer) override;
  void keepAsHeard(SoundAlikeFix fix, std::optional<QUuid> dictationID, HistoryAnswer<bool> answer) override;
  void updateCategory(QUuid id, storage::DictationCategory category, HistoryAnswer<Done> answer) override;
  void correctionSuggestions(QString text, CorrectionLanguageScope scope,
                             HistoryAnswer<QList<CorrectionSuggestion>> answer) override;
  void addCorrectionRule(QString source, QString replacement, CorrectionLanguageScope scope, QUuid id,
                         QDateTime createdAt, CorrectionRuleOrigin origin, HistoryAnswer<Done> answer) override;
  void deleteRecoveryHistory(HistoryAnswer<int> answer) override;
  void deleteStandardHistory(HistoryAnswer<int> answer) override;
  void deleteAllTranscripts(HistoryAnswer<Done> answer) override;
  void deleteAll(HistoryAnswer<Done> answer) override;

 private:
  // Runs `work(DictationVault&)` on the store's queue; its Expected<T, VaultError> is answered.
  template <class T, class Work>
  void run(HistoryAnswer<T> answer, Work work);

  DictationHistoryAccess& access_;
};

}  // namespace pellumar::app
