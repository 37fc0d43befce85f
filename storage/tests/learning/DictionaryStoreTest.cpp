/*
 * Runs the vault's dictionary calls against a real database file, with a new root and vault for
 * each test: adding and counting words, listing and settling suggestions, and importing and
 * exporting text files. Most tests go in and out through the vault itself. Where a state cannot be
 * reached that way, such as a stored time, a chosen sighting count or a full disk, a helper writes
 * rows or a trigger straight to the same database path before the call under test. The import
 * tests on long files rebuild the expected result in a plain loop and compare totals, order and
 * ids, so batching or threading must not show in the outcome.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "learning/LearningRowsOnDisk.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "support/DictationVaultTestAccess.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using Scope = CorrectionLanguageScope;
using Reason = DictionarySuggestion::Reason;

// Gives nullopt for success and also for an error that is not a DictationVaultError, so only a
// comparison with a named kind proves which refusal came back.
std::optional<DictationVaultError::Kind> kindOf(const Status<VaultError>& status) {
  if (status) return std::nullopt;
  const auto* own = std::get_if<DictationVaultError>(&status.error());
  return own ? std::optional(own->kind) : std::nullopt;
}

// Each test starts with an empty store. If opening fails, the fatal assertion in SetUp keeps the
// test body from running with a null vault.
class DictionaryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(*opened);
  }
  // Draws a new id on each call, so a refusal comes from the text or scope and not from a reused
  // id. Tests that need two distinct creation times pass their own.
  Status<VaultError> add(const QString& text, Scope scope = Scope::all, qint64 createdAt = 1'000) {
    return vault->addDictionaryTerm(text, scope, QUuid::createUuid(), at(createdAt));
  }

  // Declared before the vault because members are destroyed in reverse order: the store has to
  // close before the directory holding its file goes away.
  testing::TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(DictionaryStoreTest, RefusesNumbersTimesDuplicatesAndTextsThatDoNotFit) {
  using Kind = DictationVaultError::Kind;
  // The cases share one vault and depend on their order: " Kubernetes " is stored trimmed, which
  // makes the later "kubernetes" a duplicate, while the same word for English is a separate entry.
  // 120 characters are accepted and 121 are refused.
  struct Case {
    QString text;
    Scope scope;
    std::optional<Kind> refusal;
  } cases[] = {
      {QStringLiteral("42"), Scope::all, Kind::numberOrTime},
      {QStringLiteral("3:30 pm"), Scope::all, Kind::numberOrTime},
      {QStringLiteral(" Kubernetes "), Scope::all, std::nullopt},
      {QStringLiteral("kubernetes"), Scope::all, Kind::invalidRecord},
      {QStringLiteral("Kubernetes"), Scope::english, std::nullopt},
      {QString(120, QLatin1Char('k')), Scope::all, std::nullopt},
      {QString(121, QLatin1Char('q')), Scope::all, Kind::invalidRecord},
      {QStringLiteral("two\nwords"), Scope::all, Kind::invalidRecord},
      {QStringLiteral("  "), Scope::all, Kind::invalidRecord},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(kindOf(add(test.text, test.scope)), test.refusal) << test.text.left(12).toStdString();
  }
  const auto terms = vault->dictionaryTerms().value();
  // The three accepted cases are the trimmed word, its English twin and the 120 letters k; a
  // refused text leaves no row.
  ASSERT_EQ(terms.size(), 3);
  EXPECT_EQ(terms[0].text, QStringLiteral("Kubernetes"));
  // The kind alone does not reach the user, so the wording is pinned too, with the typographic
  // apostrophe written as an escape.
  const auto numberOrTime = add(QStringLiteral("42"));
  EXPECT_EQ(describe(numberOrTime.error()),
            QStringLiteral("Numbers and times can\u2019t be Dictionary words. To write one a particular way, add a "
                           "replacement instead."));
}

TEST_F(DictionaryStoreTest, CountsAWordOncePerTextWhereverItStands) {
  ASSERT_TRUE(add(QStringLiteral("Kubernetes")));
  ASSERT_TRUE(add(QStringLiteral("Net"), Scope::all, 2'000));
  // Kubernetes occurs twice in this text and Net stands inside both Kubernetes and internet, yet
  // each count rises by 1: matching ignores case and word boundaries, and a text counts once.
  ASSERT_TRUE(vault->recordDictionaryUsage(QStringLiteral("kubernetes and KUBERNETES on the internet")));
  const auto terms = vault->dictionaryTerms().value();
  ASSERT_EQ(terms.size(), 2);
  EXPECT_EQ(terms[0].usageCount, 1);
  EXPECT_EQ(terms[1].usageCount, 1);
  EXPECT_TRUE(vault->deleteDictionaryTerm(terms[0].id));
  // The row went with the first call, so a second delete reports a missing record instead of
  // succeeding silently.
  EXPECT_EQ(kindOf(vault->deleteDictionaryTerm(terms[0].id)), DictationVaultError::Kind::missingRecord);
}

TEST_F(DictionaryStoreTest, AStoredTimeIsAWordButNoVocabularyAndAnUnknownScopeMeansAll) {
  {
    // Written directly because addDictionaryTerm refuses a time, and its scope parameter cannot
    // express "klingon". The block ends the helper before the vault reads.
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.term(QUuid::createUuid(), QStringLiteral("10:30"), QStringLiteral("all"), 5);
    rows.term(QUuid::createUuid(), QStringLiteral("Grafana"), QStringLiteral("klingon"), 1);
  }
  const auto terms = vault->dictionaryTerms().value();
  ASSERT_EQ(terms.size(), 2);
  EXPECT_EQ(terms[0].text, QStringLiteral("10:30"));
  EXPECT_EQ(terms[1].languageScope, Scope::all);
  // Both rows are listed for the user, but the vocabulary leaves out 10:30; a reader that needs
  // words to recognise must call vocabularyTerms and not dictionaryTerms.
  const auto vocabulary = vault->vocabularyTerms().value();
  ASSERT_EQ(vocabulary.size(), 1);
  EXPECT_EQ(vocabulary[0].text, QStringLiteral("Grafana"));
}

TEST_F(DictionaryStoreTest, OrdersSuggestionsCorrectionsFirstThenBySightingsAndText) {
  {
    // Sighting counts and reasons are set by hand, so that each ordering rule has a pair of rows
    // which only that rule can separate.
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Zanzibar"), 9, false, QStringLiteral("history"));
    // An edit seen once stays below the threshold, while the next row, seen twice, passes it. That
    // is why "the" is missing from the expected list and "and" is in it.
    rows.candidate(QUuid::createUuid(), QStringLiteral("teh"), QStringLiteral("the"), 1, false, QStringLiteral("edit"));
    rows.candidate(QUuid::createUuid(), QStringLiteral("adn"), QStringLiteral("and"), 2, false, QStringLiteral("edit"));
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Grafana"), 2, false, QStringLiteral("pasted"));
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Kubernetes"), 3, false, QStringLiteral("pasted"));
    // An everyday word and a number are never suggested; a dismissed one never comes back.
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("house"), 7, false, QStringLiteral("history"));
    // A heard phrase does not rescue a number: this row has 7 sightings and a source text, and is
    // still left out.
    rows.candidate(QUuid::createUuid(), QStringLiteral("ten thirty"), QStringLiteral("10:30"), 7, false,
                   QStringLiteral("pasted"));
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Prometheus"), 8, true, QStringLiteral("pasted"));
  }
  QStringList order;
  const auto suggestions = vault->dictionarySuggestions(10).value();
  for (const auto& suggestion : suggestions) order << suggestion.text;
  // Pasted and edited candidates come before those from history, so Zanzibar is last despite 9
  // sightings. Among the others 3 beats 2, and the tie at 2 goes by text without regard to case,
  // which puts "and" before "Grafana".
  EXPECT_EQ(order, (QStringList{"Kubernetes", "and", "Grafana", "Zanzibar"}));
  // The limit caps the list after filtering and ordering; zero means no suggestions, not an
  // unlimited number.
  EXPECT_EQ(vault->dictionarySuggestions(2).value().size(), 2);
  EXPECT_TRUE(vault->dictionarySuggestions(0).value().isEmpty());
}

TEST_F(DictionaryStoreTest, AWordIsSuggestedOnlyWhenLearningWouldCallItDistinctive) {
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    // All six rows have the same reason and count, so only the word itself can decide whether a
    // row is listed, and the two survivors stand in text order.
    for (const char* word : {"Monday", "PDF", "don't", "umm", "KubeCTL", "Siobhan"})
      rows.candidate(QUuid::createUuid(), QString(), QString::fromUtf8(word), 5, false, QStringLiteral("pasted"));
  }
  QStringList words;
  const auto suggestions = vault->dictionarySuggestions(10).value();
  for (const auto& suggestion : suggestions) words << suggestion.text;
  EXPECT_EQ(words, (QStringList{"KubeCTL", "Siobhan"})) << "weekdays, abbreviations, contractions and fillers are no names";
}

TEST_F(DictionaryStoreTest, AcceptingTurnsASuggestionIntoARuleOrAWordAndDismissesIt) {
  // The heard and written texts differ here, so accepting makes a replacement rule. In the next
  // pair they differ only in case, which leaves nothing to replace and makes a Dictionary word.
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("cooper netties"), QStringLiteral("Kubernetes")).value());
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("grafana"), QStringLiteral("Grafana")).value());
  auto suggestions = vault->dictionarySuggestions(10).value();
  ASSERT_EQ(suggestions.size(), 2);
  // The list was taken before the loop because each acceptance dismisses its candidate and so
  // changes what a new query would return.
  for (const auto& suggestion : suggestions) ASSERT_TRUE(vault->acceptSuggestion(suggestion, Scope::english));
  const auto rules = vault->correctionRules().value();
  ASSERT_EQ(rules.size(), 1);
  EXPECT_EQ(rules[0].origin, CorrectionRuleOrigin::learned);
  // The scope is the one passed on acceptance; the suggestion carries none of its own.
  EXPECT_EQ(rules[0].languageScope, Scope::english);
  EXPECT_EQ(vault->dictionaryTerms().value().first().text, QStringLiteral("Grafana"));
  EXPECT_TRUE(vault->dictionarySuggestions(10).value().isEmpty());
}

TEST_F(DictionaryStoreTest, AcceptingAWordAlreadyInTheDictionaryKeepsTheSuggestion) {
  ASSERT_TRUE(add(QStringLiteral("Grafana"), Scope::english));
  // Built by hand, since the vault will not list a word it already holds. Its id must equal that
  // of the row written below, or the acceptance would concern some other candidate.
  const DictionarySuggestion word{QUuid::createUuid(), QString(), QStringLiteral("GRAFANA"), Reason::pasted, 3};
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.candidate(word.id, QString(), word.text, 3, false, QStringLiteral("pasted"));
  }
  // A word of the Dictionary is not offered again.
  EXPECT_TRUE(vault->dictionarySuggestions(10).value().isEmpty());
  // GRAFANA collides with the stored Grafana because the scope is the same and case is ignored.
  EXPECT_EQ(kindOf(vault->acceptSuggestion(word, Scope::english)), DictationVaultError::Kind::invalidRecord);
  // Read from the table because the suggestion list is empty either way. A refused acceptance must
  // leave the candidate undismissed: adding the word and dismissing the suggestion succeed
  // together or not at all.
  testing::RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM correction_candidates WHERE dismissed = 0;")), 1);
}

TEST_F(DictionaryStoreTest, ImportsOnlyTheValidNewEntriesAndExportsWithTheTwoCommentLines) {
  ASSERT_TRUE(add(QStringLiteral("Kubernetes")));
  const QString file = QStringLiteral("Grafana\n42\nkubernetes\ncooper netties -> Kubernetes\n");
  // Grafana and the replacement are new; 42 is refused as a number and kubernetes is a duplicate
  // of the stored word. Neither of those stops the import.
  EXPECT_EQ(vault->importDictionary(file).added, 2);
  // Importing the same file again adds nothing, so a user can repeat an import without doubling
  // entries. A null text is an empty file and not an error.
  EXPECT_EQ(vault->importDictionary(file).added, 0);
  EXPECT_EQ(vault->importDictionary(QString()).added, 0);
  // Only the two header lines have a fixed position; the entries are looked up anywhere in the
  // list, so their order is not part of this check.
  const QStringList lines = vault->exportDictionary().value().split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("# Pellumar Dictionary"));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("# One word per line. ")));
  EXPECT_TRUE(lines.contains(QStringLiteral("cooper netties -> Kubernetes")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Grafana")));
}

// A tag no scope answers to reads as every language, as a line without a tag does; such entries
// are counted, so that the user is told which were widened.
TEST_F(DictionaryStoreTest, AnImportAddsEntriesOfAnUnknownLanguageForAllLanguagesAndCountsThem) {
  // Stored for all languages, so that the line "[zz] kafka", once widened to all, meets a
  // duplicate.
  ASSERT_TRUE(add(QStringLiteral("Kafka")));
  const auto imported =
      vault->importDictionary(QStringLiteral("[xx] Grafana\n[Klingon] a -> b\n[de] Wort\n[zz] kafka\n"));
  // Grafana, the replacement and Wort are added. Of the three lines with unknown tags only the
  // first two count as widened, since the count follows added entries and not lines read.
  EXPECT_EQ(imported.added, 3);
  EXPECT_EQ(imported.unknownScope, 2) << "the duplicate of an unknown language was not added";
  EXPECT_FALSE(imported.error.has_value());
  QStringList terms;
  // The list is kept first: a loop over value() of the returned result would read a destroyed one.
  const auto storedTerms = vault->dictionaryTerms().value();
  for (const auto& term : storedTerms)
    terms.append(term.text + u'/' + CorrectionLanguageScopes::toString(term.languageScope));
  // Sorted so that the comparison covers content and scope, not the order of listing.
  terms.sort();
  EXPECT_EQ(terms, (QStringList{QStringLiteral("Grafana/all"), QStringLiteral("Kafka/all"), QStringLiteral("Wort/de")}));
  const auto rules = vault->correctionRules().value();
  ASSERT_EQ(rules.size(), 1);
  EXPECT_EQ(rules.front().source, QStringLiteral("a"));
  EXPECT_EQ(rules.front().replacement, QStringLiteral("b"));
  EXPECT_EQ(rules.front().languageScope, CorrectionLanguageScope::all);
}

// A store error half-way stops the import; what was added before it stays and is counted.
TEST_F(DictionaryStoreTest, AnImportStoppedByAStoreErrorCountsTheEntriesAddedBeforeIt) {
  {
    // The trigger stands in for a full disk: with two words stored, the next insert into
    // dictionary_terms is aborted with the message given here.
    testing::RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON dictionary_terms "
                               "WHEN (SELECT COUNT(*) FROM dictionary_terms) >= 2 "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"));
  }
  const auto imported = vault->importDictionary(QStringLiteral("Grafana\nKafka\nSiobhan\nPostgres\n"));
  // Grafana and Kafka are in, Siobhan fails, and Postgres is not tried. The partial count and the
  // error are returned together, so a caller has to look at both.
  EXPECT_EQ(imported.added, 2);
  ASSERT_TRUE(imported.error.has_value());
  EXPECT_TRUE(storage::describe(*imported.error).contains(QStringLiteral("disk is full")));
  EXPECT_EQ(vault->dictionaryTerms().value().size(), 2);
}

// The statements the store runs on its connection while it lives, as SQLite traces them.
class DictionaryStatementLog {
 public:
  // SQLite keeps the address of this object, so the log must stay where it was built and end
  // before the vault closes its connection. As a local in a test body it ends before the fixture's
  // vault.
  explicit DictionaryStatementLog(DictationVault& vault) : handle_(DictationVaultTestAccess::handle(vault)) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &DictionaryStatementLog::seen, this);
  }
  // An empty mask with no callback switches tracing off; otherwise the connection would go on
  // calling into a destroyed object.
  ~DictionaryStatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  // Compares the beginning of the statement and respects case, so "BEGIN" also counts a variant
  // such as BEGIN IMMEDIATE.
  int count(const char* start) const {
    return static_cast<int>(std::count_if(statements_.begin(), statements_.end(),
                                          [&](const QByteArray& statement) { return statement.startsWith(start); }));
  }

 private:
  // Static because SQLite takes a plain function; the context pointer leads back to the log. The
  // text is copied since it belongs to SQLite, and its whitespace is collapsed so that a statement
  // spread over several source lines still matches a one-line prefix.
  static int seen(unsigned, void* self, void*, void* text) {
    static_cast<DictionaryStatementLog*>(self)->statements_.append(QByteArray(static_cast<const char*>(text)).simplified());
    return 0;
  }
  sqlite3* handle_;
  QList<QByteArray> statements_;
};

// A long file is checked and sealed on several threads: what is added, left out and counted is
// what checking one line after another gives, the first of two alike kept.
TEST_F(DictionaryStoreTest, ALongFileGetsTheVerdictsOfReadingItLineByLine) {
  QString file;
  int expectedWords = 0, expectedRules = 0, expectedHidden = 0;
  // Six kinds of line take turns, 2,000 of each: 4,000 words counting both scopes, 2,000
  // replacements, 2,000 lines with a hidden character, and 2,000 each of duplicates and times.
  // That makes 6,000 added entries.
  for (int i = 0; i < 12'000; ++i) {
    switch (i % 6) {
      case 0: file += QStringLiteral("Word%1\n").arg(i); ++expectedWords; break;
      // Uses i - 1 to repeat the word of the line before: Word0 at 0, WORD0 at 1. The German line
      // uses i - 5 to reach the same word in another scope.
      case 1: file += QStringLiteral("WORD%1\n").arg(i - 1); break;          // a duplicate, in another case
      // One arg call fills both places marked %1, so the heard and the written text carry the same
      // number.
      case 2: file += QStringLiteral("heard%1 -> Written%1\n").arg(i); ++expectedRules; break;
      case 3: file += QStringLiteral("Bad\u202E%1\n").arg(i); ++expectedHidden; break;
      case 4: file += QStringLiteral("%1:30 pm\n").arg(i % 12 + 1); break;  // a time, refused
      default: file += QStringLiteral("[de] Word%1\n").arg(i - 5); ++expectedWords; break;  // another scope
    }
  }
  const auto imported = vault->importDictionary(file);
  EXPECT_FALSE(imported.error.has_value());
  EXPECT_EQ(imported.added, expectedWords + expectedRules);
  EXPECT_EQ(imported.hiddenCharacters, expectedHidden);
  const QList<DictionaryTerm> terms = vault->dictionaryTerms().value();
  ASSERT_EQ(terms.size(), expectedWords);
  EXPECT_EQ(terms.front().text, QStringLiteral("Word0"));
  EXPECT_EQ(terms.front().languageScope, Scope::all);
  EXPECT_EQ(terms[1].languageScope, Scope::german);
  QSet<QUuid> ids;
  for (const DictionaryTerm& term : terms) {
    // The check respects case, so it would fail if WORD0 had been kept in place of Word0.
    EXPECT_TRUE(term.text.startsWith(QStringLiteral("Word"))) << term.text.toStdString();
    ids.insert(term.id);
  }
  // An id handed out twice by parallel work would make the set smaller than the list.
  EXPECT_EQ(ids.size(), terms.size());
  EXPECT_EQ(vault->correctionRules().value().size(), expectedRules);
}

// A long file's rows go in many to a statement; a store error half-way keeps what writing one row
// after another keeps: every word and rule before the failing line, nothing after it, and only the
// hidden lines before it are counted.
TEST_F(DictionaryStoreTest, AStoreErrorInALongFileKeepsExactlyTheLinesBeforeIt) {
  // Far enough into the file for many rows to share a statement. It must not be a multiple of 9,
  // because the index worked out further down relies on a remainder.
  constexpr int keptWords = 5'000;
  {
    testing::RawDatabase raw(root.databasePath());
    // ABORT undoes the whole failing statement, so an insert of many rows also loses the good rows
    // ahead of the bad one. The checks below require those rows to be in the store all the same.
    raw.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON dictionary_terms "
                            "WHEN (SELECT COUNT(*) FROM dictionary_terms) >= %1 "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;")
                 .arg(keptWords));
  }
  QString file;
  int words = 0, rulesBefore = 0;
  bool failed = false;
  for (int i = 0; i < 12'000; ++i) {
    // These lines are extra, placed before the regular line of the same index: one well before the
    // failure and one well after it, so exactly one may be counted.
    if (i == 50 || i == 11'000) file += QStringLiteral("Bad\u202E%1\n").arg(i);
    if (i % 10 == 9) {
      file += QStringLiteral("heard%1 -> Written%1\n").arg(i);
      if (!failed) ++rulesBefore;
    } else {
      file += QStringLiteral("Name%1\n").arg(i);
      // The trigger lets 5,000 words in, so the word that raises the count to 5,001 is the failing
      // line, and replacements after it no longer count as kept.
      if (++words > keptWords) failed = true;
    }
  }
  const auto imported = vault->importDictionary(file);
  ASSERT_TRUE(imported.error.has_value());
  EXPECT_TRUE(storage::describe(*imported.error).contains(QStringLiteral("disk is full")));
  // Words and replacements both count up to the failing line: 5,000 words and the 555 replacements
  // at 9, 19 and so on to 5549 make 5,555.
  EXPECT_EQ(imported.added, keptWords + rulesBefore);
  EXPECT_EQ(imported.hiddenCharacters, 1);
  QSet<QString> stored;
  // The answer is held while its list is walked: value() of a temporary answer would end with it.
  const auto terms = vault->dictionaryTerms();
  for (const DictionaryTerm& term : terms.value()) stored.insert(term.text);
  EXPECT_EQ(stored.size(), keptWords);
  // Every ten indexes hold nine words. 5,000 words are 555 full tens and 5 more, so the last kept
  // one has index 5550 + 5 - 1 = 5554, and Name5555 is the line that fails.
  const int lastKept = keptWords / 9 * 10 + keptWords % 9 - 1;
  EXPECT_TRUE(stored.contains(QStringLiteral("Name%1").arg(lastKept)));
  EXPECT_FALSE(stored.contains(QStringLiteral("Name%1").arg(lastKept + 1)));
  const QList<CorrectionRule> rules = vault->correctionRules().value();
  EXPECT_EQ(rules.size(), rulesBefore);
}

// A long file is read in pieces cut at line feeds: whatever breaks its lines, it reads as one
// piece would.
TEST_F(DictionaryStoreTest, ALongFileReadsTheSameWhateverBreaksItsLines) {
  // The last two breaks contain no line feed, so such a file offers no place to cut and still has
  // to be split into the same lines.
  const struct {
    const char* name;
    QString lineBreak;
  } cases[] = {
      {"line feed", QStringLiteral("\n")},
      {"carriage return and line feed", QStringLiteral("\r\n")},
      {"carriage return", QStringLiteral("\r")},
      {"line separator", QStringLiteral("\u2028")},
  };
  for (const auto& breaks : cases) {
    SCOPED_TRACE(breaks.name);
    // Each break gets its own store; in a shared one the second import would find only duplicates
    // and add nothing.
    testing::TemporaryVaultRoot fresh;
    auto opened = fresh.open();
    ASSERT_TRUE(opened);
    DictationVault& store = **opened;
    QString file = QStringLiteral("# Pellumar Dictionary") + breaks.lineBreak;
    for (int i = 0; i < 20'000; ++i) {
      // Spaces surround both the heard and the written text. They must be trimmed while the space
      // inside "heard 2" stays, which the rule lookups below confirm.
      file += (i % 3 == 2 ? QStringLiteral("  heard %1  ->  Written%1  ").arg(i) : QStringLiteral("Word%1").arg(i)) +
              breaks.lineBreak;
      // Comments and blank lines are mixed in through the whole file and must not add to the
      // count.
      if (i % 1'000 == 0) file += QStringLiteral("# a comment") + breaks.lineBreak + breaks.lineBreak;
    }
    const auto imported = store.importDictionary(file);
    EXPECT_FALSE(imported.error.has_value());
    EXPECT_EQ(imported.added, 20'000);
    QSet<QString> words;
    const auto terms = store.dictionaryTerms();
    for (const DictionaryTerm& term : terms.value()) words.insert(term.text);
    // From 0 to 19,999 there are 6,666 indexes that leave 2 when divided by 3; the other 13,334
    // are words. The last index, 19999, leaves 1 and is a word, so a lost final line would show.
    EXPECT_EQ(words.size(), 13'334);
    EXPECT_TRUE(words.contains(QStringLiteral("Word0")));
    EXPECT_TRUE(words.contains(QStringLiteral("Word19999")));
    QSet<QString> rules;
    const auto storedRules = store.correctionRules();
    for (const CorrectionRule& rule : storedRules.value()) rules.insert(rule.source + u'>' + rule.replacement);
    EXPECT_EQ(rules.size(), 6'666);
    EXPECT_TRUE(rules.contains(QStringLiteral("heard 2>Written2")));
    EXPECT_TRUE(rules.contains(QStringLiteral("heard 19997>Written19997")));
  }
}

// Each added entry read every word or rule again to look for its duplicate, and committed on its
// own: a long file took minutes, holding the store all the while.
TEST_F(DictionaryStoreTest, AnImportReadsTheStoredEntriesOnceAndWritesThemInOneTransaction) {
  ASSERT_TRUE(add(QStringLiteral("Kubernetes")));
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, QUuid::createUuid(),
                                       at(1'000), CorrectionRuleOrigin::manual));
  QString file;
  for (int i = 0; i < 40; ++i) file += QStringLiteral("Name%1\nheard %1 -> Written%1\n").arg(i);
  // Started after the two entries above were added, so that their own reads and transactions are
  // not counted.
  DictionaryStatementLog log(*vault);
  const auto imported = vault->importDictionary(file);
  EXPECT_EQ(imported.added, 80);
  EXPECT_FALSE(imported.error.has_value());
  // These counts are taken before the lists are read below, because those reads run on the same
  // connection and would be logged too.
  EXPECT_LE(log.count("SELECT id, term,"), 1) << "the words were read again";
  EXPECT_LE(log.count("SELECT id, source_text, replacement_text, language_scope,"), 1) << "the rules were read again";
  EXPECT_EQ(log.count("BEGIN"), 1);
  EXPECT_EQ(log.count("COMMIT"), 1);
  const QList<DictionaryTerm> terms = vault->dictionaryTerms().value();
  ASSERT_EQ(terms.size(), 41);
  // The 40 imported entries and the one stored beforehand. That earlier word is first in the list,
  // hence the offset of one in the loop.
  EXPECT_EQ(vault->correctionRules().value().size(), 41);
  // The new rows' ids are handed out in the index's order; the list still shows the file's order.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(terms[i + 1].text, QStringLiteral("Name%1").arg(i));
}

// What a file holds twice, or what the store holds already, is added once, whatever the case;
// the same text in another scope is another entry.
TEST_F(DictionaryStoreTest, AnImportAddsEachWordAndHeardPhraseOncePerScope) {
  ASSERT_TRUE(add(QStringLiteral("Kubernetes")));
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, QUuid::createUuid(),
                                       at(1'000), CorrectionRuleOrigin::manual));
  const auto imported = vault->importDictionary(QStringLiteral(
      "KUBERNETES\nGrafana\ngrafana\n[de] Grafana\nTEH -> thee\nadn -> and\nADN -> AND\n[de] adn -> und\nsame -> SAME\n"));
  // Added are Grafana, its German twin, adn -> and, and the German adn -> und. The other lines
  // repeat a stored or earlier entry in another case, and "same -> SAME" would change nothing but
  // case.
  EXPECT_EQ(imported.added, 4);
  QStringList words;
  const auto storedTerms = vault->dictionaryTerms().value();
  for (const auto& term : storedTerms)
    words << term.text + u'/' + CorrectionLanguageScopes::toString(term.languageScope);
  words.sort();
  EXPECT_EQ(words, (QStringList{"Grafana/all", "Grafana/de", "Kubernetes/all"}));
  QStringList rules;
  const auto storedRules = vault->correctionRules().value();
  for (const auto& rule : storedRules)
    rules << rule.source + QStringLiteral("->") + rule.replacement + u'/' + CorrectionLanguageScopes::toString(rule.languageScope);
  rules.sort();
  // The stored teh keeps its replacement "the": the key is the heard phrase with its scope, so an
  // import does not overwrite an existing rule.
  EXPECT_EQ(rules, (QStringList{"adn->and/all", "adn->und/de", "teh->the/all"}));
}

// A control character would act as a command where the text is typed, and a text-direction
// control would turn round how it is shown; a word of three NULs is no word.
TEST_F(DictionaryStoreTest, RefusesWordsAndReplacementsThatHoldControlOrTextDirectionCharacters) {
  // The literal after \x07 is split because a hex escape takes in all hex digits that follow, and
  // the f and a of "fana" are such digits.
  const QString hostile[] = {QString(3, QChar(0)),           QStringLiteral("Gra\x07" "fana"),  QStringLiteral("Graf\x7f"),
                             QStringLiteral("Gr\u009bafana"), QStringLiteral("fdp\u202Eexe"), QStringLiteral("a\u061Cb"),
                             QStringLiteral("a\u200Eb"),      QStringLiteral("a\u200Fb"),     QStringLiteral("a\u202Ab"),
                             QStringLiteral("a\u202Bb"),      QStringLiteral("a\u202Cb"),     QStringLiteral("a\u202Db"),
                             QStringLiteral("a\u2066b"),      QStringLiteral("a\u2067b"),     QStringLiteral("a\u2068b"),
                             QStringLiteral("a\u2069b")};
  for (const QString& text : hostile) {
    // Shown as hex, since these characters are invisible or would disturb the test's own output.
    const std::string shown = text.toUtf8().toHex().toStdString();
    EXPECT_EQ(kindOf(add(text)), DictationVaultError::Kind::invalidRecord) << shown;
    EXPECT_EQ(kindOf(vault->addCorrectionRule(text, QStringLiteral("fine"), Scope::all, QUuid::createUuid(), at(1'000),
                                              CorrectionRuleOrigin::manual)),
              DictationVaultError::Kind::invalidRecord)
        << shown;
    // The heard text "fine" is the same in every round. Had one round stored it, later refusals
    // could be mere duplicates; the empty lists checked after the loop rule that out.
    EXPECT_EQ(kindOf(vault->addCorrectionRule(QStringLiteral("fine"), text, Scope::all, QUuid::createUuid(), at(1'000),
                                              CorrectionRuleOrigin::manual)),
              DictationVaultError::Kind::invalidRecord)
        << shown;
  }
  EXPECT_TRUE(vault->dictionaryTerms().value().isEmpty());
  EXPECT_TRUE(vault->correctionRules().value().isEmpty());

  // Three lines hold a forbidden character: a word, three NULs, and a replacement whose written
  // side alone is affected. Each is skipped and counted, and Kafka between them is still added.
  const auto imported = vault->importDictionary(QStringLiteral("Gr\u202Eafana\nKafka\n") + QString(3, QChar(0)) +
                                                QStringLiteral("\nheard -> wr\u2066itten\n"));
  EXPECT_EQ(imported.added, 1);
  EXPECT_EQ(imported.hiddenCharacters, 3) << "counted, so that the user is told";
  EXPECT_EQ(vault->dictionaryTerms().value().size(), 1);
  EXPECT_TRUE(vault->correctionRules().value().isEmpty());
}

TEST_F(DictionaryStoreTest, DismissedSuggestionsStayDismissed) {
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("graph ana"), QStringLiteral("Grafana")).value());
  // The second value call is the list's own and gives a default suggestion when the list is empty,
  // instead of reading past its end.
  const auto suggestion = vault->dictionarySuggestions(5).value().value(0);
  ASSERT_TRUE(vault->dismissSuggestion(suggestion));
  // The same pair in other capitals is recognised as the dismissed one, and false tells the caller
  // that nothing was recorded.
  EXPECT_FALSE(vault->recordPastedCorrection(QStringLiteral("GRAPH ANA"), QStringLiteral("grafana")).value());
  EXPECT_TRUE(vault->dictionarySuggestions(5).value().isEmpty());
  // Dismissing an id the store does not know succeeds, so a caller need not check first whether
  // the candidate still exists.
  EXPECT_TRUE(vault->dismissSuggestion(DictionarySuggestion{QUuid::createUuid(), {}, QStringLiteral("x"), Reason::pasted, 1}));
}

}  // namespace
}  // namespace pellumar::storage
