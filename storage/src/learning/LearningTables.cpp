/*
 * Serves rules, words and kept pairs from memory, and reads a table again only when its
 * fingerprint, three figures computed by SQL, has moved. Lists derived from a table, and the
 * snapshots built from several, are dropped together with the list they came from, so a derived
 * value that is still held matches its sources. Writes to the candidate table drop its cached
 * data, while usage counts are applied to the held lists in place. Lookups of single or open
 * candidates go to the database each time.
 */
#include "learning/LearningTables.h"

#include <QDateTime>
#include <algorithm>

#include "learning/LearningRows.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

// The position in this array is the Table value, so the order has to follow that enum. TOTAL gives
// 0.0 on an empty table, where SUM would give NULL. Rules with rowids 1, 2 and 3, used 5 times in
// all, give (3, 6, 5); deleting an unused row 2 gives (2, 4, 5). Changing a text in place moves
// none of the figures, so after such a write the matching "changed" method has to be called.
constexpr const char* fingerprintQueries[] = {
    "SELECT COUNT(*), TOTAL(rowid), TOTAL(usage_count) FROM correction_rules;",
    "SELECT COUNT(*), TOTAL(rowid), TOTAL(usage_count) FROM dictionary_terms;",
    "SELECT COUNT(*), TOTAL(rowid), TOTAL(dismissed) FROM correction_candidates;",
};

constexpr const char* candidateWrite =
    "INSERT OR REPLACE INTO correction_candidates (\n"
    "    id, source_text, replacement_text, seen_count, dismissed, updated_at, reason\n"
    ") VALUES (?, ?, ?, ?, ?, ?, ?);";

bool sameIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

LearningTables::LearningTables(SqliteDatabase& database, const TranscriptCipher& cipher)
    : database_(database), cipher_(cipher) {}

Expected<LearningTables::Fingerprint, VaultError> LearningTables::fingerprint(Table table) {
  auto statement = database_.prepare(fingerprintQueries[table]);
  if (!statement) return unexpected(statement.error());
  auto stepped = statement->step();
  if (!stepped) return unexpected(stepped.error());
  if (!*stepped) return Fingerprint{};
  return Fingerprint{statement->real(0), statement->real(1), statement->real(2)};
}

// Answers false when nothing was remembered. A mismatch also forgets the old fingerprint, so the
// table cannot count as current again until remember() runs.
Expected<bool, VaultError> LearningTables::isCurrent(Table table) {
  if (!fingerprints_[table]) return false;
  auto now = fingerprint(table);
  if (!now) return unexpected(now.error());
  if (*now == *fingerprints_[table]) return true;
  fingerprints_[table].reset();
  return false;
}

Status<VaultError> LearningTables::remember(Table table) {
  auto now = fingerprint(table);
  if (!now) return unexpected(now.error());
  fingerprints_[table] = *now;
  return Done{};
}

Expected<QList<CorrectionRule>, VaultError> LearningTables::rules() {
  auto current = isCurrent(ruleTable);
  if (!current) return unexpected(current.error());
  // Both conditions are needed: if preparing the query fails further down, the fingerprint is
  // already noted but no list is held.
  if (*current && rules_) return *rules_;
  // The order matters. rulesChanged() clears the fingerprint, so it must come before remember(),
  // and remember() comes before the query: a write by another connection in between then shows as
  // a mismatch on the next call, not as an old list taken for current.
  rulesChanged();
  if (auto noted = remember(ruleTable); !noted) return unexpected(noted.error());
  auto statement = database_.prepare(
      "SELECT id, source_text, replacement_text, language_scope,\n"
      "       usage_count, created_at, origin\n"
      "FROM correction_rules\n"
      "ORDER BY usage_count DESC, created_at ASC;");
  if (!statement) return unexpected(statement.error());
  // Scope is column 3, origin 6, usage count 4 and creation time 5, as selected above. Since the
  // query reads the dates, the empty QDateTime passed below is never used.
  const LearningRows::RuleColumns columns{3, 6, 4, 5};
  QList<CorrectionRule> read;
  // A step that fails ends the reading with its error, never with the rows read so far as the
  // whole list: that would be kept and served until the table next changed.
  while (true) {
    auto stepped = statement->step();
    if (!stepped) {
      fingerprints_[ruleTable].reset();
      return unexpected(stepped.error());
    }
    if (!*stepped) break;
    auto rule = LearningRows::rule(*statement, cipher_, columns, QDateTime());
    if (!rule) {
      fingerprints_[ruleTable].reset();
      return unexpected(rule.error());
    }
    // A skipped rule comes back as an empty optional and is left out of the kept list, so it is
    // not tried again until the list is next read from the table.
    if (*rule) read.append(**rule);
  }
  rules_ = read;
  return read;
}

Expected<QList<DictionaryTerm>, VaultError> LearningTables::terms() {
  auto current = isCurrent(termTable);
  if (!current) return unexpected(current.error());
  if (*current && terms_) return *terms_;
  termsChanged();
  if (auto noted = remember(termTable); !noted) return unexpected(noted.error());
  auto statement = database_.prepare(
      "SELECT id, term, language_scope, usage_count, created_at FROM dictionary_terms ORDER BY usage_count DESC, "
      "created_at ASC;");
  if (!statement) return unexpected(statement.error());
  QList<DictionaryTerm> read;
  while (true) {
    auto stepped = statement->step();
    if (!stepped) {
      fingerprints_[termTable].reset();
      return unexpected(stepped.error());
    }
    if (!*stepped) break;
    auto term = LearningRows::term(*statement, cipher_, true, QDateTime());
    // A single unreadable word fails the whole list, and clearing the fingerprint makes the next
    // call read the table afresh.
    if (!term) {
      fingerprints_[termTable].reset();
      return unexpected(term.error());
    }
    read.append(*term);
  }
  terms_ = read;
  return read;
}

Expected<QList<DictionaryTerm>, VaultError> LearningTables::vocabularyTerms() {
  auto all = terms();
  if (!all) return unexpected(all.error());
  // terms() has to run first: when the table has moved it drops vocabulary_ as well, so a filtered
  // list still held here belongs to the current words.
  if (!vocabulary_) {
    QList<DictionaryTerm> kept;
    for (const DictionaryTerm& term : *all) {
      if (term.isVocabulary()) kept.append(term);
    }
    vocabulary_ = kept;
  }
  return *vocabulary_;
}

Expected<QSet<SoundAlikeFix>, VaultError> LearningTables::keptAsHeard() {
  auto current = isCurrent(candidateTable);
  if (!current) return unexpected(current.error());
  if (*current && kept_) return *kept_;
  candidatesChanged();
  if (auto noted = remember(candidateTable); !noted) return unexpected(noted.error());
  auto statement =
      database_.prepare("SELECT id, source_text, replacement_text FROM correction_candidates WHERE dismissed = 1;");
  if (!statement) return unexpected(statement.error());
  QSet<SoundAlikeFix> read;
  while (true) {
    auto stepped = statement->step();
    if (!stepped) {
      fingerprints_[candidateTable].reset();
      return unexpected(stepped.error());
    }
    if (!*stepped) break;
    auto pair = LearningRows::keptPair(*statement, cipher_);
    if (!pair) {
      fingerprints_[candidateTable].reset();
      return unexpected(pair.error());
    }
    read.insert(*pair);
  }
  kept_ = read;
  return read;
}

// The loaders are called even when a snapshot is held, because they are what drops a stale one. A
// caller that still holds an older snapshot keeps it unchanged, since a reset here only lets go of
// this object's share.
Expected<std::shared_ptr<const DictionarySnapshot>, VaultError> LearningTables::correctingSnapshot(KeptPairs kept) {
  auto rules = this->rules();
  if (!rules) return unexpected(rules.error());
  auto vocabulary = vocabularyTerms();
  if (!vocabulary) return unexpected(vocabulary.error());
  if (kept == KeptPairs::none) {
    if (!snapshot_) snapshot_ = std::make_shared<const DictionarySnapshot>(*vocabulary, *rules, QSet<SoundAlikeFix>());
    return snapshot_;
  }
  // The pairs must be loaded before keptSnapshot_ is tested, as a moved candidate table clears it
  // in that call.
  auto pairs = keptAsHeard();
  if (!pairs) return unexpected(pairs.error());
  if (!keptSnapshot_) keptSnapshot_ = std::make_shared<const DictionarySnapshot>(*vocabulary, *rules, *pairs);
  return keptSnapshot_;
}

// The texts are stored sealed, so SQL cannot search for them: rows are opened one by one until
// both texts match, ignoring case. A row that cannot be read before the match ends the search with
// its error.
Expected<std::optional<LearningTables::Candidate>, VaultError> LearningTables::candidate(const LearnedFix& fix) {
  auto statement = database_.prepare(
      "SELECT id, source_text, replacement_text, seen_count, dismissed, reason FROM correction_candidates;");
  if (!statement) return unexpected(statement.error());
  while (true) {
    auto stepped = statement->step();
    if (!stepped) return unexpected(stepped.error());
    if (!*stepped) return std::optional<Candidate>();
    auto id = LearningRows::id(*statement);
    if (!id) return unexpected(id.error());
    auto texts = LearningRows::candidateTexts(*statement, *id, cipher_);
    if (!texts) return unexpected(texts.error());
    if (sameIgnoringCase(texts->first, fix.source) && sameIgnoringCase(texts->second, fix.replacement)) {
      return std::optional<Candidate>(
          Candidate{*id, statement->integer(3), statement->integer(4) != 0, statement->text(5).value_or(QString())});
    }
  }
}

Expected<QList<DictionarySuggestion>, VaultError> LearningTables::openCandidates() {
  auto statement = database_.prepare(
      "SELECT id, source_text, replacement_text, seen_count, reason FROM correction_candidates WHERE dismissed = 0;");
  if (!statement) return unexpected(statement.error());
  QList<DictionarySuggestion> open;
  while (true) {
    auto stepped = statement->step();
    if (!stepped) return unexpected(stepped.error());
    if (!*stepped) return open;
    auto id = LearningRows::id(*statement);
    if (!id) return unexpected(id.error());
    auto texts = LearningRows::candidateTexts(*statement, *id, cipher_);
    if (!texts) return unexpected(texts.error());
    const auto reason = DictionarySuggestion::reasonFromString(statement->text(4).value_or(QString()))
                            .value_or(DictionarySuggestion::Reason::repeatedCorrection);
    open.append(DictionarySuggestion{*id, texts->first, texts->second, reason, statement->integer(3)});
  }
}

Status<VaultError> LearningTables::writeCandidate(const LearnedFix& fix, const std::optional<QUuid>& id, qint64 seen,
                                                  bool dismissed, const QString& reason) {
  // The id is settled before sealing because both contexts contain it. Giving an existing row's id
  // keeps that id, while an empty optional makes a new one.
  const QUuid rowID = id.value_or(QUuid::createUuid());
  auto source = cipher_.seal(fix.source, SealedContexts::candidateContext(rowID, QStringLiteral("source")));
  if (!source) return unexpected(source.error());
  auto replacement = cipher_.seal(fix.replacement, SealedContexts::candidateContext(rowID, QStringLiteral("replacement")));
  if (!replacement) return unexpected(replacement.error());
  auto statement = database_.prepare(candidateWrite);
  if (!statement) return unexpected(statement.error());
  statement->bind(1, SealedContexts::upperText(rowID));
  statement->bindBlob(2, *source);
  statement->bindBlob(3, *replacement);
  statement->bind(4, seen);
  statement->bind(5, qint64(dismissed ? 1 : 0));
  statement->bind(6, VaultTime::seconds(QDateTime::currentDateTimeUtc()));
  statement->bind(7, reason);
  auto written = statement->run();
  // The cached pairs are dropped before the result is looked at, so a failed write also leads to a
  // fresh read.
  candidatesChanged();
  if (!written) return unexpected(written.error());
  return Done{};
}

Status<VaultError> LearningTables::dismissLearnedFix(const LearnedFix& fix) {
  auto found = candidate(fix);
  if (!found) return unexpected(found.error());
  const std::optional<QUuid> id = *found ? std::optional<QUuid>((*found)->id) : std::nullopt;
  // A fix already on record keeps its id and its seen count, say 3, but its reason becomes "edit".
  // One not yet on record is written with a count of 0.
  return writeCandidate(fix, id, *found ? (*found)->seen : 0, true, QStringLiteral("edit"));
}

Status<VaultError> LearningTables::setCandidateDismissed(const QUuid& id) {
  auto statement = database_.prepare("UPDATE correction_candidates SET dismissed = 1, updated_at = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, VaultTime::seconds(QDateTime::currentDateTimeUtc()));
  statement->bind(2, SealedContexts::upperText(id));
  auto written = statement->run();
  // The dismissed pair now belongs to keptAsHeard() and no longer to openCandidates(), so the held
  // set is out of date.
  candidatesChanged();
  if (!written) return unexpected(written.error());
  return Done{};
}

void LearningTables::rulesChanged() {
  rules_.reset();
  snapshot_.reset();
  keptSnapshot_.reset();
  fingerprints_[ruleTable].reset();
}

void LearningTables::termsChanged() {
  terms_.reset();
  vocabulary_.reset();
  snapshot_.reset();
  keptSnapshot_.reset();
  fingerprints_[termTable].reset();
}

// snapshot_ stays, because it is built with an empty set of pairs and does not depend on this
// table.
void LearningTables::candidatesChanged() {
  kept_.reset();
  keptSnapshot_.reset();
  fingerprints_[candidateTable].reset();
}

// Applies usages to the held list so that it need not be read and opened again. The same counts
// must already be in the table: remember() below takes the table's present figures and declares
// this list current. A rule at 4 with a usage of 3 becomes 7, and several usages of one rule add
// up.
void LearningTables::countedRuleUsages(const std::vector<CorrectionUsage>& usages) {
  if (!rules_) return;
  for (CorrectionRule& rule : *rules_) {
    for (const CorrectionUsage& usage : usages) {
      if (usage.ruleID == rule.id && usage.count > 0) rule.usageCount += usage.count;
    }
  }
  // Repeats the ORDER BY of rules(), most used first and then oldest first, so the list keeps the
  // order a fresh read would ask for.
  std::stable_sort(rules_->begin(), rules_->end(), [](const CorrectionRule& a, const CorrectionRule& b) {
    if (a.usageCount != b.usageCount) return a.usageCount > b.usageCount;
    return a.createdAt < b.createdAt;
  });
  snapshot_.reset();
  keptSnapshot_.reset();
  // Without a new fingerprint the list cannot be shown to match the table, so it is dropped and
  // the next rules() reads it again.
  if (!remember(ruleTable)) rulesChanged();
}

// Each id in the set adds exactly one use, however often the word occurred. As with the rules, the
// table must hold the new counts before this call.
void LearningTables::countedTermUses(const QSet<QUuid>& ids) {
  if (!terms_ || ids.isEmpty()) return;
  for (DictionaryTerm& term : *terms_) {
    if (ids.contains(term.id)) ++term.usageCount;
  }
  std::stable_sort(terms_->begin(), terms_->end(), [](const DictionaryTerm& a, const DictionaryTerm& b) {
    if (a.usageCount != b.usageCount) return a.usageCount > b.usageCount;
    return a.createdAt < b.createdAt;
  });
  // The filtered list holds copies with the old counts and order, so it is rebuilt from terms_
  // when next asked for.
  vocabulary_.reset();
  snapshot_.reset();
  keptSnapshot_.reset();
  if (!remember(termTable)) termsChanged();
}

}  // namespace pellumar::storage
