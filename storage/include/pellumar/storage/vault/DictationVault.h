#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/learning/CorrectionApplication.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/CorrectionSuggestion.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/DictionarySuggestion.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/learning/LearnedFix.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/platform/secrets/SecretStore.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/crypto/VaultKeyProviding.h"
#include "pellumar/storage/history/DictationDraft.h"
#include "pellumar/storage/history/DictationRecord.h"
#include "pellumar/storage/insights/DictationInsightEvent.h"
#include "pellumar/storage/insights/LocalInsightsSnapshot.h"
#include "pellumar/storage/learning/DictionaryImport.h"
#include "pellumar/storage/learning/HistoryLearning.h"
#include "pellumar/storage/learning/SoundAlikeEntry.h"
#include "pellumar/storage/learning/VoiceProfileSnapshot.h"
#include "pellumar/storage/vault/AudioArchiveRecord.h"
#include "pellumar/storage/vault/PrivacyInventory.h"
#include "pellumar/storage/vault/UsageTotals.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::storage {

class SqliteDatabase;
class SqliteStatement;
class LearningTables;

// The history store: one SQLite database whose content is sealed under the history key, and
// the private folders of recovery and archived audio beside it. It exists only when the whole
// opening succeeded. An object is used by one thread at a time (its owner's).
class DictationVault {
 public:
  // Life of recovery audio, and the age at which opening sweeps stray recovery files away.
  static constexpr qint64 recoveryLifetime = 86'400;

  // The store of the running identity: "Data/Pellumar.sqlite", "Recovery" and "AudioHistory"
  // under its application-support root. Without a key provider, the key is kept in `secretStore`
  // under the identity's service name.
  static Expected<std::unique_ptr<DictationVault>, VaultError> live(const FileLocations& locations,
                                                                    const BundleIdentifierPolicy& policy,
                                                                    std::shared_ptr<platform::SecretStore> secretStore,
                                                                    std::shared_ptr<VaultKeyProviding> keyProvider = {});

  // A store on explicit locations; the archive folder defaults to "AudioHistory" beside the
  // database. The key is looked up first; a new one is made only when the store holds nothing
  // sealed, so a lost or replaced key fails the opening and deletes nothing.
  static Expected<std::unique_ptr<DictationVault>, VaultError> open(const QString& databasePath,
                                                                    const QString& recoveryDirectory,
                                                                    const std::optional<QString>& archiveDirectory,
                                                                    std::shared_ptr<VaultKeyProviding> keyProvider);

  // Starts a store that cannot be opened afresh (a damaged database, a lost or other key,
  // something else in the database's place): its database, its recovery and archived audio and
  // its key are deleted, so that the next opening makes a new one. Only for a store that is not
  // open, and only once the user has agreed to lose what it held. Links are removed, never
  // followed. Stops at the first failure, which says what is left.
  static Status<VaultError> resetUnopenable(const QString& databasePath, const QString& recoveryDirectory,
                                            const QString& archiveDirectory, VaultKeyProviding& keys);
  // The same for the running identity's store (the locations `live` opens).
  static Status<VaultError> resetLive(const FileLocations& locations, const BundleIdentifierPolicy& policy,
                                      std::shared_ptr<platform::SecretStore> secretStore);

  ~DictationVault();
  DictationVault(const DictationVault&) = delete;
  DictationVault& operator=(const DictationVault&) = delete;

  const QString& databasePath() const { return databasePath_; }
  const QString& recoveryDirectory() const { return recoveryDirectory_; }
  const QString& archiveDirectory() const { return archiveDirectory_; }
  const TranscriptCipher& cipher() const { return cipher_; }

  // Where a dictation's recording and an archived recording live: "<folder>/<lower-case id>.wav".
  QString recoveryAudioPath(const QUuid& dictationID) const;
  QString archiveAudioPath(const QUuid& archiveID) const;
  // A stored path, if it is exactly that location once resolved; nothing otherwise.
  std::optional<QString> validatedRecoveryAudioPath(const QString& storedPath, const QUuid& id) const;
  std::optional<QString> validatedArchiveAudioPath(const QString& storedPath, const QUuid& id) const;

  // The message an interrupted dictation is closed with.
  static inline const QString interruptionMessage = QStringLiteral("Pellumar closed before this dictation completed.");

  // A dictation's row while it runs. Each statement commits on its own; an update that finds no
  // row fails with `missingRecord`, bad arguments with `invalidRecord` before anything is written.
  Status<VaultError> begin(const DictationDraft& draft);
  Status<VaultError> markTranscribing(const QUuid& id, double durationSeconds);
  Status<VaultError> storePartialTranscript(const QUuid& id, const QString& rawTranscript,
                                            const QString& finalTranscript, qint64 correctionCount);
  Status<VaultError> storeTranscript(const QUuid& id, const QString& rawTranscript, const QString& finalTranscript,
                                     const QDateTime& completedAt, qint64 correctionCount, bool isPartial,
                                     qint64 metricsVersion);
  // The engine that actually decoded the dictation, when another engine than the one chosen at the
  // start had to take over; an empty identifier is `invalidRecord`.
  Status<VaultError> recordDecodingModel(const QUuid& id, const QString& modelID);
  // Only for a row that already has a final transcript.
  Status<VaultError> updateFinalTranscript(const QUuid& id, const QString& finalTranscript);
  // `outcome` is `inserted` or `copiedOnly`.
  Status<VaultError> markInsertion(const QUuid& id, DictationStatus outcome);
  Status<VaultError> suppressPersistence(const QUuid& id);
  // Without an expiry, kept audio expires a day after the dictation started.
  Status<VaultError> markFailed(const QUuid& id, const QString& message, bool retainAudio, const QDateTime& now,
                                const std::optional<QDateTime>& recoveryExpiresAt = std::nullopt);
  Status<VaultError> discard(const QUuid& id);
  // Closes the rows a previous run left recording or transcribing: suppressed ones are deleted,
  // the others fail with the interruption message. Answers how many it found.
  Expected<int, VaultError> recoverInterrupted(bool retainAudio, const QDateTime& now);

  // Listings, newest first. A healing listing repairs a failed dictation whose text no longer
  // opens but whose recording is still there, and deletes other rows it cannot read; a row of a
  // category or status this build does not know is skipped and left on disk for the build that
  // wrote it.
  Expected<std::vector<DictationRecord>, VaultError> recent(qint64 limit);
  // Never changes anything: a row that cannot be read is an error.
  Expected<std::optional<DictationRecord>, VaultError> record(const QUuid& id);
  Status<VaultError> updateCategory(const QUuid& id, DictationCategory category);
  // The dictations that count for the insights, started in [start, min(end, now)) and completed
  // by now; an empty bundle identifier selects those without a reported application.
  Expected<std::vector<DictationRecord>, VaultError> history(const QDateTime& start, const QDateTime& end,
                                                             const std::optional<QString>& bundleIdentifier,
                                                             const std::optional<DictationCategory>& category,
                                                             const QDateTime& now);
  // The same dictations as `history` without filters, only counted: nothing is opened, so it
  // costs one indexed query however many there are.
  Expected<UsageTotals, VaultError> usageTotals(const QDateTime& start, const QDateTime& end, const QDateTime& now);
  // The words of every finished dictation (whatever its outcome, a failed one too, but no partial
  // one) totalled per local calendar day of its start (days without a dictation are absent); one
  // query, nothing opened.
  Expected<std::map<QDate, qint64>, VaultError> wordsPerDay(const QDateTime& start, const QDateTime& end,
                                                             const QDateTime& now);

  // Recovery and archived audio. Stored paths are never trusted: every read and removal goes
  // through the path check, and a refused path is never opened or removed.
  Expected<QString, VaultError> revealableArchivePath(const QUuid& archiveID) const;
  Status<VaultError> archiveRecording(const QUuid& dictationID, const QUuid& archiveID);
  Expected<QByteArray, VaultError> recoveryAudioData(const QUuid& dictationID) const;
  Expected<QByteArray, VaultError> archiveAudioData(const QUuid& archiveID);
  Expected<PrivacyInventory, VaultError> privacyInventory();
  Status<VaultError> deleteAudioArchive(const QUuid& archiveID);
  Expected<int, VaultError> purgeAudioArchive(const QDateTime& olderThan);
  // Keeps the newest recordings that fit the budget as one unbroken run; a recording larger than
  // the whole budget is removed without ending the run.
  Expected<int, VaultError> enforceAudioArchiveSizeBudget(qint64 budgetBytes);
  Expected<qint64, VaultError> audioArchiveTotalSize();
  Expected<qint64, VaultError> audioArchiveCount();
  Expected<std::vector<AudioArchiveRecord>, VaultError> audioArchiveRecent(qint64 limit);
  Expected<std::optional<AudioArchiveRecord>, VaultError> audioArchive(const QUuid& archiveID);
  // Removes every recording, each row with its file; a file that cannot be removed keeps its row,
  // and the first such failure is the answer once all the others are gone.
  Expected<int, VaultError> deleteAllAudioArchives();
  Status<VaultError> clearRecoveryAudio(const QUuid& dictationID);
  Status<VaultError> deleteRecoveryAudio(const QUuid& dictationID);
  Expected<int, VaultError> purgeExpiredRecoveryAudio(const QDateTime& now);
  Expected<std::optional<QDateTime>, VaultError> nextRecoveryExpiry();
  Expected<int, VaultError> deleteAllRecoveryAudio();

  // Whether usage insights are collected from the history. Switching collection on while
  // retention is on starts the coverage at `now`; any other switch clears the coverage start; the
  // flag already held keeps it. Writing the flag it already holds is not an error, so opening the
  // store never fails on an unchanged setting.
  Status<VaultError> setInsightsHistoryCollectionEnabled(bool enabled, const QDateTime& now);

  // --- Usage figures and deleting history ---
  //
  // The usage insights count the finished dictations of the history and, while the user keeps
  // usage figures, the copies of those the history has since let expire. A row of a category
  // this build does not know is skipped (and logged), left on disk for the build that wrote it.
  Expected<std::vector<DictationInsightEvent>, VaultError> insightEvents(const QDateTime& now);
  // From when the kept figures are complete: only with both switches on, else nothing (also when
  // it cannot be read: the figures are then shown without it).
  std::optional<QDateTime> insightsCoverageStart();
  // The usage snapshot of the period (all time without one) as of `now`, over the events and the
  // coverage start read together; it fails only when the events cannot be read.
  Expected<LocalInsightsSnapshot, VaultError> insights(const std::optional<DateInterval>& period, const QDateTime& now,
                                                       const InsightCalendar& calendar);
  struct InsightData {
    std::vector<DictationInsightEvent> events;
    LocalInsightsSnapshot snapshot;
  };
  // The all-time snapshot with the events it was worked out from.
  Expected<InsightData, VaultError> insightData(const QDateTime& now, const InsightCalendar& calendar);
  Expected<bool, VaultError> usageMetadataRetentionEnabled();
  // Turning it on copies every counted dictation now in the history; turning it off forgets every
  // kept figure. Setting the value already held writes nothing.
  Status<VaultError> setUsageMetadataRetentionEnabled(bool enabled, const QDateTime& now);
  Status<VaultError> clearUsageMetadata();

  // The settings store holding the request to compact the database after an erase. Without one
  // the erases still work and nothing is compacted.
  void useSettings(std::shared_ptr<SettingsStore> defaults);
  // Dictations under way are never deleted. Each of these ends with one log checkpoint, also
  // after an error part-way (what was deleted before stays deleted).
  Expected<int, VaultError> deleteRecords(const std::vector<QUuid>& ids);
  Status<VaultError> deleteRecord(const QUuid& id);
  // The two lists of the History page; deleting the standard one also forgets every kept figure.
  Expected<int, VaultError> deleteStandardHistory();
  Expected<int, VaultError> deleteRecoveryHistory();
  // Every transcript and kept figure goes; rows with recovery audio stay without text or counts.
  Status<VaultError> deleteAllTranscripts();
  // Everything, recordings included; the key is replaced so nothing sealed before opens again.
  Status<VaultError> deleteAll();
  // Compacts the database when an erase asked for it; a failure keeps the request.
  Status<VaultError> vacuumIfNeeded();
  // Automatic expiry: the dictations started before the date, except those under way. Their kept
  // usage figures stay.
  Expected<int, VaultError> purgeRecords(const QDateTime& startedBefore);
  // --- end of usage figures and deleting history ---
  // The learning store: the user's correction rules, Dictionary words and learning candidates,
  // every text sealed. Rules, words and kept pairs stay open in the store between calls and are
  // read again only after their table changed, so correcting a dictation opens nothing.
  //
  // Rules. Both sides are trimmed; empty or over-long (more than 120 characters) sides, sides
  // equal ignoring case and a source the scope already replaces are `invalidRecord`.
  Status<VaultError> addCorrectionRule(const QString& source, const QString& replacement,
                                       CorrectionLanguageScope languageScope, const QUuid& id,
                                       const QDateTime& createdAt, CorrectionRuleOrigin origin);
  // Most used first, the older first among equals. A rule row this build cannot read is left out.
  Expected<QList<CorrectionRule>, VaultError> correctionRules();
  Expected<QList<CorrectionRule>, VaultError> correctionRules(CorrectionLanguageScope applicableTo);
  // A learned rule leaves its fix behind as dismissed, so that it is never suggested again.
  Status<VaultError> deleteCorrectionRule(const QUuid& id);
  Status<VaultError> deleteAllCorrectionRules();
  // The user's own and learned rules with near misses, then the Dictionary repair towards the
  // user's words, then the rules taken from reviews exactly. The pairs kept as heard are left
  // alone when the recognised words are given (without them nothing could be taken back anyway).
  // Counts nothing: the caller hands the usages to recordCorrectionUsage with the dictation.
  Expected<CorrectionApplication, VaultError> applyCorrections(
      const QString& text, CorrectionLanguageScope activeScope,
      const std::optional<std::vector<TranscriptWord>>& heard = std::nullopt,
      const DictionaryRepair::WordTest& spelling = {}, const std::vector<WordCheckFinding>& checked = {});
  // All the counts of one dictation, or none.
  Status<VaultError> recordCorrectionUsage(const std::vector<CorrectionUsage>& usages);
  Expected<QList<CorrectionSuggestion>, VaultError> correctionSuggestions(const QString& text,
                                                                          CorrectionLanguageScope activeScope);
  // The user's words for the speech engine: the words of exactly the scope, then those of all
  // languages, then the rules' replacements; once each ignoring case, no numbers or times.
  Expected<QStringList, VaultError> preferredVocabulary(CorrectionLanguageScope activeScope, qint64 limit);
  // The Dictionary repairs of each dictation, found again from its two texts; a dictation without
  // any is absent. Repairs kept as heard, and those of phrases a rule already replaces, are left
  // out; without a Dictionary word nothing else is read.
  Expected<QHash<QUuid, QList<SoundAlikeFix>>, VaultError> soundAlikeFixes(const std::vector<SoundAlikeEntry>& entries,
                                                                           const DictionaryRepair::WordTest& spelling);
  // Records the pair as kept as heard. Without a dictation nothing else changes (false).
  Expected<bool, VaultError> keepAsHeard(const SoundAlikeFix& fix, const std::optional<QUuid>& dictationID);

  // Dictionary words: trimmed, on one line, 1 to 120 characters, once per scope ignoring case
  // (`invalidRecord`), never a number or a time (`numberOrTime`).
  Status<VaultError> addDictionaryTerm(const QString& text, CorrectionLanguageScope languageScope, const QUuid& id,
                                       const QDateTime& createdAt);
  Status<VaultError> deleteDictionaryTerm(const QUuid& id);
  Expected<QList<DictionaryTerm>, VaultError> dictionaryTerms();
  Expected<QList<DictionaryTerm>, VaultError> vocabularyTerms();
  // Each word held anywhere in the text (letter case ignored) gains one use.
  Status<VaultError> recordDictionaryUsage(const QString& text);
  Expected<QList<DictionarySuggestion>, VaultError> dictionarySuggestions(qint64 limit);
  Status<VaultError> acceptSuggestion(const DictionarySuggestion& suggestion, CorrectionLanguageScope languageScope);
  Status<VaultError> dismissSuggestion(const DictionarySuggestion& suggestion);
  // The plain-text Dictionary file of every word and rule, and what an import added (invalid and
  // duplicate entries are skipped, and so are those tagged with a language no scope names).
  Expected<QString, VaultError> exportDictionary();
  DictionaryImport importDictionary(const QString& text);

  // A spelling copied after a dictation in place of heard words: counted as a candidate, false
  // when it is refused (empty, too long, five words or more, unchanged, a number or time, dismissed).
  Expected<bool, VaultError> recordPastedCorrection(const QString& heard, const QString& pasted);
  // Learns from the final texts of the newest `limit` dictations (at least one): the distinctive
  // terms and the spelling fixes become history candidates. A fix already counted, dismissed or
  // replaced by a rule is not added again.
  Expected<HistoryLearning, VaultError> learnFromHistory(qint64 limit);
  // Counts the fixes that one Review edit implies; answers those seen for the second time, which
  // have just become suggestions. The edit of a dictation that is gone, has no final text or is
  // kept out of the history counts nothing. All of an edit's counts are written, or none.
  Expected<QList<LearnedFix>, VaultError> recordReviewEdit(const QString& original, const QString& edited,
                                                           CorrectionLanguageScope languageScope,
                                                           const std::optional<QUuid>& historyID);
  // The summary of the newest `limit` dictations (at least one) for the Voice profile page; it
  // learns from them as learnFromHistory does. Hours are those of `timeZone`.
  Expected<VoiceProfileSnapshot, VaultError> voiceProfile(qint64 limit, const QTimeZone& timeZone);
  // The terms the last history learning found; nothing before the first run.
  const std::optional<QList<LearnedTerm>>& learnedTerms() const { return learnedTerms_; }

 private:
  Expected<HistoryLearning, VaultError> saveLearning(const QList<LearnedTerm>& terms, const QList<LearnedFix>& fixes);
  std::optional<QList<LearnedTerm>> learnedTerms_;
  LearningTables& learningTables();
  // Adds an accepted fix as a rule; false when it is dismissed, its source has a rule or the
  // texts are refused.
  Expected<bool, VaultError> addLearnedRule(const LearnedFix& fix, CorrectionLanguageScope languageScope,
                                            CorrectionRuleOrigin origin);
  Status<VaultError> insertCorrectionRule(const QString& source, const QString& replacement,
                                          CorrectionLanguageScope languageScope, const QUuid& id,
                                          const QDateTime& createdAt, CorrectionRuleOrigin origin);
  std::shared_ptr<LearningTables> learningTables_;

 private:
  struct AudioEntry {
    QUuid id;
    QString path;
  };
  struct RepairEntry {
    QUuid id;
    bool rawFailed = false;
    bool finalFailed = false;
  };
  using Binder = std::function<void(SqliteStatement&)>;

  Status<VaultError> applyFailure(const QUuid& id, const QString& message, bool retainAudio, const QDateTime& now,
                                  const std::optional<QDateTime>& recoveryExpiresAt);
  Status<VaultError> deleteRow(const QUuid& id);
  Expected<double, VaultError> durationSeconds(const QUuid& id);
  Status<VaultError> sealRecoveryAudio(const QUuid& id);
  // The recordings a recorder killed mid-dictation left unfinished (and plain) in the recovery
  // folder become the sealed recovery audio of their dictation, or go when no row keeps audio
  // for it. Best effort: what cannot be done is logged and tried again at the next opening.
  void sealUnfinishedRecordings();
  Status<VaultError> deleteRecoveryAudioAndClear(const QUuid& id);
  Expected<std::vector<AudioEntry>, VaultError> recoveryEntries(const char* whereClause, const Binder& bindWhere);
  Expected<std::vector<AudioEntry>, VaultError> archiveEntries(const char* whereClause, const Binder& bindWhere);
  Expected<std::vector<AudioEntry>, VaultError> archiveEntriesOverBudget(qint64 budgetBytes);
  Expected<std::vector<AudioArchiveRecord>, VaultError> audioArchiveRecords(const char* whereClause,
                                                                            const char* orderAndLimit,
                                                                            const Binder& bindWhere);
  Expected<std::vector<DictationRecord>, VaultError> records(const char* whereClause, const char* orderAndLimit,
                                                             const Binder& bindWhere, bool healsPoisonedRows);
  // `resolvedRecoveryFolder` is the recovery folder resolved once for the whole listing,
  // `linkedRecoveryNames` its links read once for it, and `opener` the cipher made ready once.
  Expected<DictationRecord, VaultError> decodeRecord(const SqliteStatement& row, bool toleratesUnreadableTranscripts,
                                                     const QString& resolvedRecoveryFolder,
                                                     const std::optional<QSet<QString>>& linkedRecoveryNames,
                                                     TranscriptCipher::Opener& opener) const;
  Status<VaultError> removeArchiveFiles(const AudioEntry& entry) const;
  Status<VaultError> checkpoint();

  // --- Usage figures and deleting history (private) ---
  // Forgets one dictation's kept usage figures, inside a transaction already open.
  Status<VaultError> forgetUsageMetadata(const QUuid& id);
  Status<VaultError> restartInsightsCoverage();
  Expected<std::vector<QUuid>, VaultError> recordIDs(const char* whereClause, const Binder& bindWhere);
  Status<VaultError> deleteRecordsWithoutCheckpoint(const std::vector<QUuid>& ids, int& deleted);
  // The recording names that have unfinished partial files in the recovery folder, listed once per bulk
  // deletion so that a row without any costs no folder listing.
  QSet<QString> recordingsWithPartials() const;
  // What goes with a deleted row once its deletion is committed: its recovery file (checked) and
  // the unfinished partial files of its recording name.
  struct DictationFiles {
    QString ownName;
    std::optional<QString> recording;
  };
  // A row alone, inside a transaction already open; no checkpoint.
  Expected<DictationFiles, VaultError> removeDictationRow(const QUuid& id, const std::optional<QString>& recoveryPath);
  // After the commit: a file that cannot go is reported, the others still go.
  Status<VaultError> removeDictationFiles(const std::vector<DictationFiles>& removed, const QSet<QString>& withPartials);
  std::shared_ptr<SettingsStore> settings_;
  // --- end ---

  // Tests reach the connection through it to inject faults (a full database, say).
  friend class DictationVaultTestAccess;

 private:
  DictationVault(QString databasePath, QString recoveryDirectory, QString archiveDirectory,
                 std::shared_ptr<VaultKeyProviding> keyProvider, TranscriptCipher cipher,
                 std::unique_ptr<SqliteDatabase> database);

  QString databasePath_;
  QString recoveryDirectory_;
  QString archiveDirectory_;
  std::shared_ptr<VaultKeyProviding> keyProvider_;
  TranscriptCipher cipher_;
  std::unique_ptr<SqliteDatabase> database_;
};

}  // namespace pellumar::storage
