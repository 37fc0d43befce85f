/*
 * Turns each request into a lambda over storage::DictationVault and passes it through run to
 * runOnStore. There the work is called only if the store opened, and a failure to open or a
 * failure of the work reaches the answer as a HistoryFailure. The lambdas own copies of their
 * arguments, or the moved values, because they run from the store's queue and cannot rely on the
 * caller's variables. Opening the store for a screen takes the separate path of provideOnceOpen.
 */
#include "screens/history/QueuedHistoryVault.h"

#include "screens/history/QueuedStoreWork.h"

namespace pellumar::app {

// T comes from the answer's type, so the value the work returns must convert to it. The template
// can be defined here rather than in the header because its callers are all in this file.
template <class T, class Work>
void QueuedHistoryVault::run(HistoryAnswer<T> answer, Work work) {
  runOnStore(access_, std::move(answer), std::move(work));
}

// Answers with a plain pointer to this object once the store has opened, so the object must still
// exist when the answer is called. Naming HistoryVault as the template argument passes `this` as
// the base pointer that the answer expects.
void QueuedHistoryVault::provide(HistoryAnswer<HistoryVault*> answer) {
  provideOnceOpen<HistoryVault>(access_, this, std::move(answer));
}

void QueuedHistoryVault::usageMetadataRetentionEnabled(HistoryAnswer<bool> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.usageMetadataRetentionEnabled(); });
}

void QueuedHistoryVault::privacyInventory(HistoryAnswer<storage::PrivacyInventory> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.privacyInventory(); });
}

void QueuedHistoryVault::recent(qint64 limit, HistoryAnswer<Records> answer) {
  run(std::move(answer), [limit](storage::DictationVault& vault) { return vault.recent(limit); });
}

void QueuedHistoryVault::history(QDateTime start, QDateTime end, std::optional<QString> bundleIdentifier,
                                 std::optional<storage::DictationCategory> category, HistoryAnswer<Records> answer) {
  run(std::move(answer), [=](storage::DictationVault& vault) {
    // The current time is read when the work runs, not when it was queued, so time spent waiting
    // behind other work is counted.
    return vault.history(start, end, bundleIdentifier, category, QDateTime::currentDateTime());
  });
}

void QueuedHistoryVault::soundAlikeFixes(std::vector<storage::SoundAlikeEntry> entries,
                                         DictionaryRepair::WordTest spelling, HistoryAnswer<SoundAlikeFixes> answer) {
  // Both arguments are moved into the lambda, which avoids copying a possibly long list of
  // transcripts; the function's own parameters must not be read afterwards.
  run(std::move(answer), [entries = std::move(entries), spelling = std::move(spelling)](storage::DictationVault& vault) {
    return vault.soundAlikeFixes(entries, spelling);
  });
}

// Unlike in history, the moment is the caller's: `now` is fixed before queueing, and a delay in
// the queue does not shift it.
void QueuedHistoryVault::setInsightsHistoryCollectionEnabled(bool enabled, QDateTime now, HistoryAnswer<Done> answer) {
  run(std::move(answer),
      [enabled, now](storage::DictationVault& vault) { return vault.setInsightsHistoryCollectionEnabled(enabled, now); });
}

void QueuedHistoryVault::deleteAllRecoveryAudio(HistoryAnswer<int> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.deleteAllRecoveryAudio(); });
}

void QueuedHistoryVault::deleteRecord(QUuid id, HistoryAnswer<Done> answer) {
  run(std::move(answer), [id](storage::DictationVault& vault) { return vault.deleteRecord(id); });
}

void QueuedHistoryVault::keepAsHeard(SoundAlikeFix fix, std::optional<QUuid> dictationID, HistoryAnswer<bool> answer) {
  run(std::move(answer), [fix, dictationID](storage::DictationVault& vault) { return vault.keepAsHeard(fix, dictationID); });
}

void QueuedHistoryVault::updateCategory(QUuid id, storage::DictationCategory category, HistoryAnswer<Done> answer) {
  run(std::move(answer), [id, category](storage::DictationVault& vault) { return vault.updateCategory(id, category); });
}

void QueuedHistoryVault::correctionSuggestions(QString text, CorrectionLanguageScope scope,
                                               HistoryAnswer<QList<CorrectionSuggestion>> answer) {
  run(std::move(answer), [text, scope](storage::DictationVault& vault) { return vault.correctionSuggestions(text, scope); });
}

void QueuedHistoryVault::addCorrectionRule(QString source, QString replacement, CorrectionLanguageScope scope, QUuid id,
                                           QDateTime createdAt, CorrectionRuleOrigin origin, HistoryAnswer<Done> answer) {
  // The identifier and creation time are also chosen by the caller, so it knows the rule's id
  // before the answer arrives.
  run(std::move(answer), [=](storage::DictationVault& vault) {
    return vault.addCorrectionRule(source, replacement, scope, id, createdAt, origin);
  });
}

void QueuedHistoryVault::deleteRecoveryHistory(HistoryAnswer<int> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.deleteRecoveryHistory(); });
}

void QueuedHistoryVault::deleteStandardHistory(HistoryAnswer<int> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.deleteStandardHistory(); });
}

void QueuedHistoryVault::deleteAllTranscripts(HistoryAnswer<Done> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.deleteAllTranscripts(); });
}

void QueuedHistoryVault::deleteAll(HistoryAnswer<Done> answer) {
  run(std::move(answer), [](storage::DictationVault& vault) { return vault.deleteAll(); });
}

}  // namespace pellumar::app
