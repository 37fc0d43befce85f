#include <gtest/gtest.h>

#include "learning/LearningRowsOnDisk.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using Scope = CorrectionLanguageScope;
using Reason = DictionarySuggestion::Reason;

std::optional<DictationVaultError::Kind> kindOf(const Status<VaultError>& status) {
  if (status) return std::nullopt;
  const auto* own = std::get_if<DictationVaultError>(&status.error());
  return own ? std::optional(own->kind) : std::nullopt;
}

class DictionaryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(*opened);
  }
  Status<VaultError> add(const QString& text, Scope scope = Scope::all, qint64 createdAt = 1'000) {
    return vault->addDictionaryTerm(text, scope, QUuid::createUuid(), at(createdAt));
  }

  testing::TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(DictionaryStoreTest, RefusesNumbersTimesDuplicatesAndTextsThatDoNotFit) {
  using Kind = DictationVaultError::Kind;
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
  ASSERT_EQ(terms.size(), 3);
  EXPECT_EQ(terms[0].text, QStringLiteral("Kubernetes"));
  const auto numberOrTime = add(QStringLiteral("42"));
  EXPECT_EQ(describe(numberOrTime.error()),
            QStringLiteral("Numbers and times can\u2019t be Dictionary words. To write one a particular way, add a "
                           "replacement instead."));
}

TEST_F(DictionaryStoreTest, CountsAWordOncePerTextWhereverItStands) {
  ASSERT_TRUE(add(QStringLiteral("Kubernetes")));
  ASSERT_TRUE(add(QStringLiteral("Net"), Scope::all, 2'000));
  ASSERT_TRUE(vault->recordDictionaryUsage(QStringLiteral("kubernetes and KUBERNETES on the internet")));
  const auto terms = vault->dictionaryTerms().value();
  ASSERT_EQ(terms.size(), 2);
  EXPECT_EQ(terms[0].usageCount, 1);
  EXPECT_EQ(terms[1].usageCount, 1);
  EXPECT_TRUE(vault->deleteDictionaryTerm(terms[0].id));
  EXPECT_EQ(kindOf(vault->deleteDictionaryTerm(terms[0].id)), DictationVaultError::Kind::missingRecord);
}

TEST_F(DictionaryStoreTest, AStoredTimeIsAWordButNoVocabularyAndAnUnknownScopeMeansAll) {
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.term(QUuid::createUuid(), QStringLiteral("10:30"), QStringLiteral("all"), 5);
    rows.term(QUuid::createUuid(), QStringLiteral("Grafana"), QStringLiteral("klingon"), 1);
  }
  const auto terms = vault->dictionaryTerms().value();
  ASSERT_EQ(terms.size(), 2);
  EXPECT_EQ(terms[0].text, QStringLiteral("10:30"));
  EXPECT_EQ(terms[1].languageScope, Scope::all);
  const auto vocabulary = vault->vocabularyTerms().value();
  ASSERT_EQ(vocabulary.size(), 1);
  EXPECT_EQ(vocabulary[0].text, QStringLiteral("Grafana"));
}

TEST_F(DictionaryStoreTest, OrdersSuggestionsCorrectionsFirstThenBySightingsAndText) {
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Zanzibar"), 9, false, QStringLiteral("history"));
    rows.candidate(QUuid::createUuid(), QStringLiteral("teh"), QStringLiteral("the"), 1, false, QStringLiteral("edit"));
    rows.candidate(QUuid::createUuid(), QStringLiteral("adn"), QStringLiteral("and"), 2, false, QStringLiteral("edit"));
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Grafana"), 2, false, QStringLiteral("pasted"));
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Kubernetes"), 3, false, QStringLiteral("pasted"));
    // An everyday word and a number are never suggested; a dismissed one never comes back.
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("house"), 7, false, QStringLiteral("history"));
    rows.candidate(QUuid::createUuid(), QStringLiteral("ten thirty"), QStringLiteral("10:30"), 7, false,
                   QStringLiteral("pasted"));
    rows.candidate(QUuid::createUuid(), QString(), QStringLiteral("Prometheus"), 8, true, QStringLiteral("pasted"));
  }
  QStringList order;
  const auto suggestions = vault->dictionarySuggestions(10).value();
  for (const auto& suggestion : suggestions) order << suggestion.text;
  EXPECT_EQ(order, (QStringList{"Kubernetes", "and", "Grafana", "Zanzibar"}));
  EXPECT_EQ(vault->dictionarySuggestions(2).value().size(), 2);
  EXPECT_TRUE(vault->dictionarySuggestions(0).value().isEmpty());
}

TEST_F(DictionaryStoreTest, AWordIsSuggestedOnlyWhenLearningWouldCallItDistinctive) {
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    for (const char* word : {"Monday", "PDF", "don't", "umm", "KubeCTL", "Siobhan"})
      rows.candidate(QUuid::createUuid(), QString(), QString::fromUtf8(word), 5, false, QStringLiteral("pasted"));
  }
  QStringList words;
  const auto suggestions = vault->dictionarySuggestions(10).value();
  for (const auto& suggestion : suggestions) words << suggestion.text;
  EXPECT_EQ(words, (QStringList{"KubeCTL", "Siobhan"})) << "weekdays, abbreviations, contractions and fillers are no names";
}

TEST_F(DictionaryStoreTest, AcceptingTurnsASuggestionIntoARuleOrAWordAndDismissesIt) {
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("cooper netties"), QStringLiteral("Kubernetes")).value());
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("grafana"), QStringLiteral("Grafana")).value());
  auto suggestions = vault->dictionarySuggestions(10).value();
  ASSERT_EQ(suggestions.size(), 2);
  for (const auto& suggestion : suggestions) ASSERT_TRUE(vault->acceptSuggestion(suggestion, Scope::english));
  const auto rules = vault->correctionRules().value();
  ASSERT_EQ(rules.size(), 1);
  EXPECT_EQ(rules[0].origin, CorrectionRuleOrigin::learned);
  EXPECT_EQ(rules[0].languageScope, Scope::english);
  EXPECT_EQ(vault->dictionaryTerms().value().first().text, QStringLiteral("Grafana"));
  EXPECT_TRUE(vault->dictionarySuggestions(10).value().isEmpty());
}

TEST_F(DictionaryStoreTest, AcceptingAWordAlreadyInTheDictionaryKeepsTheSuggestion) {
  ASSERT_TRUE(add(QStringLiteral("Grafana"), Scope::english));
  const DictionarySuggestion word{QUuid::createUuid(), QString(), QStringLiteral("GRAFANA"), Reason::pasted, 3};
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.candidate(word.id, QString(), word.text, 3, false, QStringLiteral("pasted"));
  }
  // A word of the Dictionary is not offered again.
  EXPECT_TRUE(vault->dictionarySuggestions(10).value().isEmpty());
  EXPECT_EQ(kindOf(vault->acceptSuggestion(word, Scope::english)), DictationVaultError::Kind::invalidRecord);
  testing::RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM correction_candidates WHERE dismissed = 0;")), 1);
}

TEST_F(DictionaryStoreTest, ImportsOnlyTheValidNewEntriesAndExportsWithTheTwoCommentLines) {
  ASSERT_TRUE(add(QStringLiteral("Kubernetes")));
  const QString file = QStringLiteral("Grafana\n42\nkubernetes\ncooper netties -> Kubernetes\n");
  EXPECT_EQ(vault->importDictionary(file).added, 2);
  EXPECT_EQ(vault->importDictionary(file).added, 0);
  EXPECT_EQ(vault->importDictionary(QString()).added, 0);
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
  ASSERT_TRUE(add(QStringLiteral("Kafka")));
  const auto imported =
      vault->importDictionary(QStringLiteral("[xx] Grafana\n[Klingon] a -> b\n[de] Wort\n[zz] kafka\n"));
  EXPECT_EQ(imported.added, 3);
  EXPECT_EQ(imported.unknownScope, 2) << "the duplicate of an unknown language was not added";
  EXPECT_FALSE(imported.error.has_value());
  QStringList terms;
  for (const auto& term : vault->dictionaryTerms().value())
    terms.append(term.text + u'/' + CorrectionLanguageScopes::toString(term.languageScope));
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
    testing::RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON dictionary_terms "
                               "WHEN (SELECT COUNT(*) FROM dictionary_terms) >= 2 "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"));
  }
  const auto imported = vault->importDictionary(QStringLiteral("Grafana\nKafka\nSiobhan\nPostgres\n"));
  EXPECT_EQ(imported.added, 2);
  ASSERT_TRUE(imported.error.has_value());
  EXPECT_TRUE(storage::describe(*imported.error).contains(QStringLiteral("disk is full")));
  EXPECT_EQ(vault->dictionaryTerms().value().size(), 2);
}

TEST_F(DictionaryStoreTest, DismissedSuggestionsStayDismissed) {
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("graph ana"), QStringLiteral("Grafana")).value());
  const auto suggestion = vault->dictionarySuggestions(5).value().value(0);
  ASSERT_TRUE(vault->dismissSuggestion(suggestion));
  EXPECT_FALSE(vault->recordPastedCorrection(QStringLiteral("GRAPH ANA"), QStringLiteral("grafana")).value());
  EXPECT_TRUE(vault->dictionarySuggestions(5).value().isEmpty());
  EXPECT_TRUE(vault->dismissSuggestion(DictionarySuggestion{QUuid::createUuid(), {}, QStringLiteral("x"), Reason::pasted, 1}));
}

}  // namespace
}  // namespace pellumar::storage
