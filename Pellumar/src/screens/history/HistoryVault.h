#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

#include "screens/history/HistoryFailure.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRuleOrigin.h"
#include "pellumar/core/learning/CorrectionSuggestion.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/history/DictationRecord.h"
#include "pellumar/storage/learning/SoundAlikeEntry.h"
#include "pellumar/storage/vault/PrivacyInventory.h"

namespace pellumar::app {

template <class T>
using HistoryAnswer = std::function<void(Expected<T, HistoryFailure>)>;

// The history store as the History screens reach it: every operation runs on the store's own
// queue and answers later, on the main thread. The operations are the store's own, one for one.
class HistoryVault {
 public:
  using Records = std::vector<storage::DictationRecord>;
  using SoundAlikeFixes = QHash<QUuid, QList<SoundAlikeFix>>;

  virtual ~HistoryVault() = default;

  virtual void usageMetadataRetentionEnabled(HistoryAnswer<bool> answer) = 0;
  virtual void privacyInventory(HistoryAnswer<storage::PrivacyInventory> answer) = 0;
  virtual void recent(qint64 limit, HistoryAnswer<Records> answer) = 0;
  virtual void history(QDateTime start, QDateTime end, std::optional<QString> bundleIdentifier,
                       std::optional<storage::DictationCategory> category, HistoryAnswer<Records> answer) = 0;
  virtual void soundAlikeFixes(std::vector<storage::SoundAlikeEntry> entries, DictionaryRepair::WordTest spelling,
                               HistoryAnswer<SoundAlikeFixes> answer) = 0;
  virtual void setInsightsHistoryCollectionEnabled(bool enabled, QDateTime now, HistoryAnswer<Done> answer) = 0;
  virtual void deleteAllRecoveryAudio(HistoryAnswer<int> answer) = 0;
  virtual void deleteRecord(QUuid id, HistoryAnswer<Done> answer) = 0;
  virtual void keepAsHeard(SoundAlikeFix fix, std::optional<QUuid> dictationID, HistoryAnswer<bool> answer) = 0;
  virtual void updateCategory(QUuid id, storage::DictationCategory category, HistoryAnswer<Done> answer) = 0;
  virtual void correctionSuggestions(QString text, CorrectionLanguageScope scope,
                                     HistoryAnswer<QList<CorrectionSuggestion>> answer) = 0;
  virtual void addCorrectionRule(QString source, QString replacement, CorrectionLanguageScope scope, QUuid id,
                                 QDateTime createdAt, CorrectionRuleOrigin origin, HistoryAnswer<Done> answer) = 0;
  virtual void deleteRecoveryHistory(HistoryAnswer<int> answer) = 0;
  virtual void deleteStandardHistory(HistoryAnswer<int> answer) = 0;
  virtual void deleteAllTranscripts(HistoryAnswer<Done> answer) = 0;
  virtual void deleteAll(HistoryAnswer<Done> answer) = 0;
};

// The only way to the store: answers, on the main thread, with the open store or why there is none.
// The store it gives stays valid for as long as the provider's owner lives.
using HistoryVaultProvider = std::function<void(HistoryAnswer<HistoryVault*>)>;

}  // namespace pellumar::app
