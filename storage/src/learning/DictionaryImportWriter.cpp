/*
 * Puts the sealed rows of an import into the database through four prepared statements, a one-row
 * and a many-row form for words and for rules, and counts what became of them. A block is first
 * tried as a whole under a savepoint; it goes row by row when one of its rows could not be sealed
 * or its statements failed. Rows are counted only once they are in, so a block taken back and
 * written again is not counted twice. An error met while writing is left in `outcomes`: the
 * returned status tells only of preparing the statements.
 */
#include "learning/DictionaryImportWriter.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "database/SqliteDatabase.h"
#include "learning/LearningInserts.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace importwriter {

using Row = DictionaryImportRow;

// Rows of one table to a statement; past a few dozen the gain is gone.
constexpr int rowsPerStatement = 128;

double nowSeconds() { return VaultTime::seconds(QDateTime::currentDateTimeUtc()); }

// Owns the four statements and borrows the database and the outcomes, which must outlive it. One
// writer serves the whole import, so its statements are prepared once and bound anew for row after
// row.
class Writer {
 public:
  Writer(SqliteDatabase& database, SqliteStatement termOne, SqliteStatement ruleOne, SqliteStatement manyTerms,
         SqliteStatement manyRules, DictionaryImport& outcomes)
      : database_(database),
        termOne_(std::move(termOne)),
        ruleOne_(std::move(ruleOne)),
        manyTerms_(std::move(manyTerms)),
        manyRules_(std::move(manyRules)),
        outcomes_(outcomes),
        origin_(CorrectionRuleOrigins::toString(CorrectionRuleOrigin::manual).toUtf8()) {
    // The texts of the scopes are made once instead of per row. The enum's value is the index, so
    // the values must stay below the number of cases: the array does not check it.
    for (const CorrectionLanguageScope scope : CorrectionLanguageScopes::allCases)
      scopes_[static_cast<std::size_t>(scope)] = CorrectionLanguageScopes::toString(scope).toUtf8();
  }

  // False once the import has stopped at an error, which `outcomes` holds.
  bool write(std::span<const Row> block) {
    // Only rows to add matter here, as hidden and refused ones are never sealed. A single sealing
    // error sends the block row by row, so that the rows before it are still written.
    const bool sealedWhole = std::none_of(block.begin(), block.end(), [](const Row& row) {
      return row.verdict == Row::Verdict::toAdd && row.sealingError.has_value();
    });
    if (sealedWhole) {
      auto written = writeTogether(block);
      if (written) {
        countWhole(block);
        return true;
      }
      // A transaction SQLite took back is not written into again: the rows would commit one by one.
      if (!database_.inTransaction()) {
        outcomes_.error = written.error();
        return false;
      }
    }
    // The savepoint is undone or was never set, so the block starts again from its first row.
    return writeOneByOne(block);
  }

 private:
  // The block's words and rules, many to a statement, under a savepoint that takes them all back
  // at an error.
  Status<VaultError> writeTogether(std::span<const Row> block) {
    if (auto begun = database_.execute("SAVEPOINT dictionary_import_block;"); !begun) return unexpected(begun.error());
    // Parting the kinds lets each fill its own many-row statement. Words go in before rules, each
    // kind in file order; pointers are enough because the rows stay in place while the block is
    // written.
    std::vector<const Row*> terms;
    std::vector<const Row*> rules;
    for (const Row& row : block) {
      if (row.verdict == Row::Verdict::toAdd) (row.isRule ? rules : terms).push_back(&row);
    }
    Status<VaultError> written = writeMany(terms, false);
    if (written) written = writeMany(rules, true);
    if (written) {
      if (auto released = database_.execute("RELEASE dictionary_import_block;"); released) return Done{};
      else written = unexpected(released.error());
    }
    // `ROLLBACK TO` undoes the rows but leaves the savepoint open, hence the `RELEASE` after it.
    // Some errors make SQLite roll back the whole transaction, and the savepoint goes with it:
    // then there is nothing to return to.
    if (database_.inTransaction()) {
      (void)database_.execute("ROLLBACK TO dictionary_import_block;");
      (void)database_.execute("RELEASE dictionary_import_block;");
    }
    return written;
  }

  // Writes rows of one kind, full groups first and the rest singly: 300 rows take two statements
  // of 128 rows and then 44 of one. An empty list runs nothing.
  Status<VaultError> writeMany(const std::vector<const Row*>& rows, bool areRules) {
    std::size_t next = 0;
    SqliteStatement& many = areRules ? manyRules_ : manyTerms_;
    const int parameters = areRules ? LearningInserts::ruleParameters : LearningInserts::termParameters;
    while (next < rows.size()) {
      const bool together = rows.size() - next >= static_cast<std::size_t>(rowsPerStatement);
      SqliteStatement& statement = together ? many : (areRules ? ruleOne_ : termOne_);
      const int count = together ? rowsPerStatement : 1;
      const double now = nowSeconds();
      // SQLite refuses new values on a statement that has been stepped and not reset.
      statement.reset();
      // SQLite numbers parameters from 1, so with p parameters to a row the third row of a group
      // starts at 1 + 2p. The rows of a group share one time.
      for (int i = 0; i < count; ++i) bind(statement, 1 + i * parameters, *rows[next + static_cast<std::size_t>(i)], now);
      if (auto inserted = statement.run(); !inserted) return unexpected(inserted.error());
      next += static_cast<std::size_t>(count);
    }
    return Done{};
  }

  void bind(SqliteStatement& statement, int first, const Row& row, double now) {
    const QByteArray& scope = scopes_[static_cast<std::size_t>(row.languageScope)];
    if (row.isRule) {
      LearningInserts::bindRuleAt(statement, first, row.idText, row.sealedHeard, row.sealedText, scope, now, origin_);
    } else {
      LearningInserts::bindTermAt(statement, first, row.idText, row.sealedText, scope, now);
    }
  }

  void countWhole(std::span<const Row> block) {
    for (const Row& row : block) count(row);
  }

  // Refused rows raise no count. Of five rows, one hidden, one refused and three to add, one of
  // these with an unknown tag, the counts are 1 hidden, 3 added and 1 of unknown scope. An unknown
  // tag on a row left out is not counted.
  void count(const Row& row) {
    if (row.verdict == Row::Verdict::hidden) ++outcomes_.hiddenCharacters;
    if (row.verdict != Row::Verdict::toAdd) return;
    ++outcomes_.added;
    // An entry of a language nobody knows is added for all of them, and counted.
    if (row.hasUnknownScopeTag) ++outcomes_.unknownScope;
  }

  // One row after another, in file order, up to the first error.
  bool writeOneByOne(std::span<const Row> block) {
    for (const Row& row : block) {
      if (row.verdict == Row::Verdict::toAdd) {
        // If the third row could not be sealed, the two before it stay written and counted, and
        // nothing after them is tried.
        if (row.sealingError) {
          outcomes_.error = *row.sealingError;
          return false;
        }
        SqliteStatement& statement = row.isRule ? ruleOne_ : termOne_;
        statement.reset();
        bind(statement, 1, row, nowSeconds());
        if (auto inserted = statement.run(); !inserted) {
          outcomes_.error = inserted.error();
          return false;
        }
      }
      // Rows that are not written pass here too, so that hidden ones are counted.
      count(row);
    }
    return true;
  }

  SqliteDatabase& database_;
  SqliteStatement termOne_;
  SqliteStatement ruleOne_;
  SqliteStatement manyTerms_;
  SqliteStatement manyRules_;
  DictionaryImport& outcomes_;
  // Bound to every imported rule, which is thus stored as a manual one.
  const QByteArray origin_;
  std::array<QByteArray, CorrectionLanguageScopes::allCases.size()> scopes_;
};

}  // namespace importwriter

Status<VaultError> writeDictionaryImport(SqliteDatabase& database, DictionaryImportRows& rows,
                                         DictionaryImport& outcomes) {
  // The statements are finalized before the commit, as they go at the end of this scope.
  auto termOne = database.prepare(LearningInserts::termSql);
  if (!termOne) return unexpected(termOne.error());
  auto ruleOne = database.prepare(LearningInserts::ruleSql);
  if (!ruleOne) return unexpected(ruleOne.error());
  auto manyTerms = database.prepare(LearningInserts::termsSql(importwriter::rowsPerStatement).c_str());
  if (!manyTerms) return unexpected(manyTerms.error());
  auto manyRules = database.prepare(LearningInserts::rulesSql(importwriter::rowsPerStatement).c_str());
  if (!manyRules) return unexpected(manyRules.error());
  importwriter::Writer writer(database, std::move(*termOne), std::move(*ruleOne), std::move(*manyTerms),
                              std::move(*manyRules), outcomes);
  // Asking for a block may seal it on this thread or wait for it. After a stop the later blocks
  // are not asked for.
  for (std::size_t block = 0; block < rows.blockCount(); ++block) {
    if (!writer.write(rows.block(block))) break;
  }
  return Done{};
}

}  // namespace pellumar::storage
