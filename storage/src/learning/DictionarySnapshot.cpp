/*
 * Reads the words, the correction rules and the sound-alike pairs to leave as heard out of the
 * vault database into memory, and corrects texts with them. Loading gets the cipher, opens a
 * read-only connection and runs its queries one after another in a single transaction, so that
 * they all see the same state of the data; one failure ends the load with no partial snapshot. The
 * constructor then splits the rules by origin, because `apply` runs them on either side of the
 * word repair. After loading, `apply` works from memory alone and changes nothing in the snapshot.
 */
#include "pellumar/storage/learning/DictionarySnapshot.h"

#include <QFile>
#include <sqlite3.h>

#include "database/SqliteStatement.h"
#include "learning/ExistingVaultKey.h"
#include "learning/LearningRows.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/learning/TranscriptCorrectionEngine.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

namespace {

// An error carries either a message or a `VaultError`: the reading's own failures take this form,
// those of the key, the path or a row's decoding the other.
DictionarySnapshotError failure(const QString& message) { return DictionarySnapshotError{std::nullopt, message}; }
DictionarySnapshotError failure(VaultError error) { return DictionarySnapshotError{std::move(error), QString()}; }

// One read-only connection inside one read transaction; it is rolled back and closed however the
// reading ends, and nothing is ever written.
class ReadOnlyDictionary {
 public:
  // Takes over the handle, which must be open: from here on the destructor closes it.
  explicit ReadOnlyDictionary(sqlite3* handle) : handle_(handle) {}
  ~ReadOnlyDictionary() {
    // Only a transaction that was begun is rolled back, and before the connection is closed.
    if (begun_) sqlite3_exec(handle_, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle_);
  }
  // A copy would close the same handle a second time.
  ReadOnlyDictionary(const ReadOnlyDictionary&) = delete;
  ReadOnlyDictionary& operator=(const ReadOnlyDictionary&) = delete;

  bool begin() {
    // A plain `BEGIN` takes no lock yet: it is the first read after it that fixes the state the
    // later reads see.
    begun_ = sqlite3_exec(handle_, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
    return begun_;
  }

  // Steps `sql` to its end, handing every row to `read`; an error of `read` ends the reading.
  template <class Read>
  Status<DictionarySnapshotError> each(const char* sql, Read read) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(handle_, sql, -1, &raw, nullptr);
    if (prepared != SQLITE_OK || !raw) {
      // Preparing can fail with no statement made; finalizing null does nothing.
      sqlite3_finalize(raw);
      // A database held by the application past the busy timeout cannot even show its schema:
      // that is no missing table, and the user only needs to try again.
      const int primary = prepared & 0xff;
      // The low byte of an extended result code is its primary code: `SQLITE_BUSY_SNAPSHOT` is
      // 517, and 517 & 0xff is 5, `SQLITE_BUSY`.
      const bool held = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
      return unexpected(failure(held ? DictionarySnapshotError::busy : DictionarySnapshotError::schemaUnavailable));
    }
    SqliteStatement statement(handle_, raw);
    while (true) {
      // An error here and a false value differ: the first is a failed read, the second the end of
      // the rows. A query without rows therefore succeeds and never calls `read`.
      auto stepped = statement.step();
      if (!stepped) return unexpected(failure(DictionarySnapshotError::readFailed));
      if (!*stepped) return Done{};
      if (auto done = read(statement); !done) return unexpected(failure(done.error()));
    }
  }

 private:
  sqlite3* handle_;
  bool begun_ = false;
};

}  // namespace

DictionarySnapshot::DictionarySnapshot(const QList<DictionaryTerm>& terms, QList<CorrectionRule> rules,
                                       QSet<SoundAlikeFix> keptAsHeard)
    : rules_(std::move(rules)), keptAsHeard_(std::move(keptAsHeard)) {
  // Terms that are not vocabulary are dropped here, so the repair never sees them. The order of
  // the list is kept.
  for (const DictionaryTerm& term : terms) {
    if (term.isVocabulary()) terms_.append(term);
  }
  // Goes through the member, as the parameter has been moved from. Both lists keep the order of
  // the rules, and a rule of an origin other than review falls among the first ones.
  for (const CorrectionRule& rule : rules_) {
    (rule.origin == CorrectionRuleOrigin::review ? reviewRules_ : firstRules_).append(rule);
  }
}

Expected<DictionarySnapshot, DictionarySnapshotError> DictionarySnapshot::load(
    const FileLocations& locations, const BundleIdentifierPolicy& policy, std::shared_ptr<platform::SecretStore> secretStore) {
  auto root = RuntimeIdentity::applicationSupportRoot(locations, policy);
  if (!root) return unexpected(failure(VaultError(root.error())));
  // The provider is needed only during the call: the snapshot keeps the decrypted entries, not the
  // key.
  ExistingVaultKey key(std::move(secretStore), policy);
  return load(*root + QStringLiteral("/Data/Pellumar.sqlite"), key);
}

Expected<DictionarySnapshot, DictionarySnapshotError> DictionarySnapshot::load(const QString& databasePath,
                                                                               VaultKeyProviding& keyProvider) {
  // The key comes first: without it the database is never touched.
  auto cipher = TranscriptCipher::fromProvider(keyProvider);
  if (!cipher) return unexpected(failure(VaultError(cipher.error())));

  sqlite3* handle = nullptr;
  const QByteArray native = QFile::encodeName(databasePath);
  // Without the create flag a missing file is an error, and no empty database is left in its
  // place.
  const int opened = sqlite3_open_v2(native.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (opened != SQLITE_OK || !handle) {
    // SQLite usually hands out a handle even when opening fails, and it must be closed; closing
    // null does nothing.
    sqlite3_close_v2(handle);
    return unexpected(failure(DictionarySnapshotError::cannotOpen));
  }
  ReadOnlyDictionary database(handle);
  // Waits up to 1000 ms for a lock another connection holds before a statement fails as busy.
  sqlite3_busy_timeout(handle, 1000);
  if (!database.begin()) return unexpected(failure(DictionarySnapshotError::busy));

  // The queries select no dates, so this one time is passed along with each word and rule.
  const QDateTime loadedAt = QDateTime::currentDateTimeUtc();
  QList<DictionaryTerm> terms;
  // Most used first and, among equals, the oldest first; the words stay in this order up to the
  // repair.
  auto words = database.each(
      "SELECT id, term, language_scope FROM dictionary_terms ORDER BY usage_count DESC, created_at ASC;",
      [&](const SqliteStatement& row) -> Status<VaultError> {
        auto term = LearningRows::term(row, *cipher, false, loadedAt);
        // One word that cannot be read fails the whole load, instead of leaving a dictionary with
        // a gap.
        if (!term) return unexpected(term.error());
        terms.append(*term);
        return Done{};
      });
  if (!words) return unexpected(words.error());

  // A database from before rules had an origin reads every rule as the user's own.
  bool hasOrigin = false;
  // Gives one row if the column is there and none if not. A missing table gives none either, and
  // then shows itself when the rules query is prepared.
  auto origin = database.each("SELECT name FROM pragma_table_info('correction_rules') WHERE name = 'origin';",
                              [&](const SqliteStatement&) -> Status<VaultError> {
                                hasOrigin = true;
                                return Done{};
                              });
  if (!origin) return unexpected(origin.error());
  // Both forms give five columns in the same places, so one reader serves both.
  const char* rulesQuery =
      hasOrigin ? "SELECT id, source_text, replacement_text, language_scope, origin FROM correction_rules ORDER BY "
                  "usage_count DESC, created_at ASC;"
                : "SELECT id, source_text, replacement_text, language_scope, 'manual' FROM correction_rules ORDER BY "
                  "usage_count DESC, created_at ASC;";
  QList<CorrectionRule> rules;
  auto ruleRows = database.each(rulesQuery, [&](const SqliteStatement& row) -> Status<VaultError> {
    auto rule = LearningRows::rule(row, *cipher, LearningRows::RuleColumns{}, loadedAt);
    if (!rule) return unexpected(rule.error());
    // A rule can come back empty without an error: it is skipped and the reading goes on.
    if (*rule) rules.append(**rule);
    return Done{};
  });
  if (!ruleRows) return unexpected(ruleRows.error());

  // Only dismissed candidates are read. Being a set, it holds a pair once even if several rows
  // give it.
  QSet<SoundAlikeFix> kept;
  auto keptRows = database.each("SELECT id, source_text, replacement_text FROM correction_candidates WHERE dismissed = 1;",
                                [&](const SqliteStatement& row) -> Status<VaultError> {
                                  auto pair = LearningRows::keptPair(row, *cipher);
                                  if (!pair) return unexpected(pair.error());
                                  kept.insert(*pair);
                                  return Done{};
                                });
  if (!keptRows) return unexpected(keptRows.error());
  return DictionarySnapshot(terms, std::move(rules), std::move(kept));
}

CorrectionApplication DictionarySnapshot::apply(const QString& text, CorrectionLanguageScope activeScope,
                                                const std::optional<std::vector<TranscriptWord>>& heard,
                                                const DictionaryRepair::WordTest& spelling,
                                                const DictionaryRepair::WordTest& caseSpelling,
                                                const std::vector<WordCheckFinding>& checked) const {
  // Each step works on the text the one before it left: the first rules on the text as given, the
  // repair on their result, the review rules on the repaired text. Changing the order changes what
  // the later steps can match.
  CorrectionApplication first = TranscriptCorrectionEngine::apply(text, firstRules_, activeScope, true);
  const QString repaired = DictionaryRepair::apply(first.text, terms_, activeScope, CommonWords::english(), heard,
                                                   spelling, caseSpelling, keptAsHeard_, checked);
  CorrectionApplication second = TranscriptCorrectionEngine::apply(repaired, reviewRules_, activeScope, false);
  // Usages of the first rules come before those of the review rules: two and then one make a list
  // of three. The repair adds none.
  first.usages.insert(first.usages.end(), second.usages.begin(), second.usages.end());
  return CorrectionApplication{second.text, std::move(first.usages)};
}

}  // namespace pellumar::storage
