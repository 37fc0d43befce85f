/*
 * Runs a DictationVault's correction rules against a database in a temporary folder: storing,
 * listing, counting and deleting them, and applying them to dictated text. The fixture opens a new
 * vault before every test, and where the stored rows matter a second connection to the same file
 * reads or changes them behind the vault. Applying follows a fixed path: the user's own rules
 * first, then repairs towards Dictionary words, then the review rules, each pass reading what the
 * one before it wrote. Pairs dismissed in correction_candidates are shared state: they stop a
 * repair as well as the learning of a pasted fix.
 */
#include <gtest/gtest.h>

#include "learning/LearningRowsOnDisk.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "support/TemporaryVaultRoot.h"
#include "support/DictationVaultTestAccess.h"
#include "support/VaultDictations.h"

#include <sqlite3.h>

namespace pellumar::storage {
namespace {

using testing::at;
using Scope = CorrectionLanguageScope;
using Origin = CorrectionRuleOrigin;

// A success gives false, and so does a failure of another kind or from another layer. The error is
// a variant, so get_if yields null for a foreign alternative where std::get would throw.
bool isInvalid(const Status<VaultError>& status) {
  if (status) return false;
  const auto* own = std::get_if<DictationVaultError>(&status.error());
  return own && own->kind == DictationVaultError::Kind::invalidRecord;
}

class CorrectionRulesStoreTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, which is why the tests use the vault
  // without checking the pointer.
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(*opened);
  }
  // Default arguments are evaluated at every call, so rules added without an id get different
  // ones. They do share the creation time 1'000, so a test about order has to pass its own times.
  Status<VaultError> add(const QString& source, const QString& replacement, Scope scope = Scope::all,
                         Origin origin = Origin::manual, qint64 createdAt = 1'000, QUuid id = QUuid::createUuid()) {
    return vault->addCorrectionRule(source, replacement, scope, id, at(createdAt), origin);
  }
  QStringList sources() {
    QStringList listed;
    // Held in a local first, because looping straight over value() could leave a reference into a
    // result that is already destroyed.
    const auto rules = vault->correctionRules().value();
    for (const CorrectionRule& rule : rules) listed << rule.source;
    return listed;
  }

  // Declared before the vault so that it is destroyed after it: members go in reverse order, and
  // the vault's database lies under this root.
  testing::TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(CorrectionRulesStoreTest, TrimsTheSidesAndRefusesADuplicateSourceOnlyInItsOwnScope) {
  // Trimming covers the newline as well as the spaces, and leaves the case alone: the source is
  // stored as Teh.
  ASSERT_TRUE(add(QStringLiteral("  Teh "), QStringLiteral("the\n")));
  const auto rules = vault->correctionRules().value();
  ASSERT_EQ(rules.size(), 1);
  EXPECT_EQ(rules[0].source, QStringLiteral("Teh"));
  EXPECT_EQ(rules[0].replacement, QStringLiteral("the"));
  EXPECT_EQ(rules[0].usageCount, 0);
  // Compared with the stored Teh ignoring case, so this is a duplicate although both sides are
  // spelled differently.
  EXPECT_TRUE(isInvalid(add(QStringLiteral("teh"), QStringLiteral("THE"))));
  // The same two texts pass under german, which shows that the refusal above came from the
  // duplicate and not from the texts themselves.
  EXPECT_TRUE(add(QStringLiteral("teh"), QStringLiteral("THE"), Scope::german));
  EXPECT_EQ(vault->correctionRules().value().size(), 2);
}

TEST_F(CorrectionRulesStoreTest, RefusesSidesThatAreEmptyEqualIgnoringCaseOrLongerThan120Characters) {
  // Exactly 120 is still accepted and 121 is not, on either side. The accented case is 240 QChars
  // long, since form D splits every letter into a base letter and a combining accent, yet it
  // counts as 120 and passes; a limit on size() would refuse it.
  const QString longest(120, QLatin1Char('a'));
  struct Case {
    QString source;
    QString replacement;
    bool accepted;
  } cases[] = {
      {QStringLiteral("gonna"), QStringLiteral("GONNA"), false},
      {QStringLiteral("   "), QStringLiteral("x"), false},
      {QStringLiteral("x"), QString(), false},
      {longest, QStringLiteral("short"), true},
      {longest + QLatin1Char('b'), QStringLiteral("short"), false},
      {QStringLiteral("short"), longest + QLatin1Char('b'), false},
      // Characters as the user sees them: a letter with its accent counts once.
      {QString(120, QChar(0x00E9)).normalized(QString::NormalizationForm_D), QStringLiteral("e"), true},
  };
  // The cases share one vault, so an accepted source stays stored and would make a later case with
  // the same source a duplicate.
  for (const Case& test : cases) {
    const auto added = add(test.source, test.replacement);
    EXPECT_EQ(bool(added), test.accepted) << test.source.left(10).toStdString();
    if (!test.accepted) {
      // Checked for refusals alone, because a successful status holds no error to look at.
      EXPECT_TRUE(isInvalid(added));
    }
  }
  // Two of the seven cases are accepted, the 120 plain letters and the 120 accented ones; a
  // refused rule leaves no row.
  EXPECT_EQ(vault->correctionRules().value().size(), 2);
}

TEST_F(CorrectionRulesStoreTest, ListsTheMostUsedFirstAndTheOlderFirstAmongEqualCounts) {
  const QUuid used = QUuid::createUuid();
  // The rules are added in the order 3'000, 1'000, 5'000, so a listing in order of insertion could
  // not pass for one by age.
  ASSERT_TRUE(add(QStringLiteral("newer"), QStringLiteral("n"), Scope::all, Origin::manual, 3'000));
  ASSERT_TRUE(add(QStringLiteral("older"), QStringLiteral("o"), Scope::all, Origin::manual, 1'000));
  ASSERT_TRUE(add(QStringLiteral("youngest"), QStringLiteral("y"), Scope::all, Origin::manual, 5'000, used));
  // With all counts at 0 age alone decides: 1'000, 3'000, 5'000. The parentheses around the list
  // keep the commas in its braces from splitting the macro's arguments.
  EXPECT_EQ(sources(), (QStringList{"older", "newer", "youngest"}));
  // Two usages lift the youngest rule above both others, which stay in order of age between
  // themselves.
  ASSERT_TRUE(vault->recordCorrectionUsage({{used, 2}}));
  EXPECT_EQ(sources(), (QStringList{"youngest", "older", "newer"}));
  EXPECT_EQ(vault->correctionRules().value().first().usageCount, 2);
}

TEST_F(CorrectionRulesStoreTest, CountsOnlyPositiveUsagesAndAcceptsUnknownRules) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(add(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, Origin::manual, 1'000, id));
  // Neither 0 nor -4 is an error, and neither moves the count; an id without a rule is passed over
  // as well, so one stale usage does not fail the whole call.
  EXPECT_TRUE(vault->recordCorrectionUsage({{id, 0}, {id, -4}, {QUuid::createUuid(), 3}}));
  EXPECT_EQ(vault->correctionRules().value().first().usageCount, 0);
  EXPECT_TRUE(vault->recordCorrectionUsage({}));
  // Reads the column itself, since the vault may answer from rules it already holds open.
  testing::RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT usage_count FROM correction_rules;")), 0);
}

// The counts of one dictation land together or not at all, and the listing shows what is stored.
TEST_F(CorrectionRulesStoreTest, AFailingCountLeavesEveryCountOfTheDictationAsItWas) {
  // The order matters below: this rule is counted first, so a store that wrote its counts one by
  // one would already have saved 2 when the second is refused.
  const QUuid first = QUuid::createUuid();
  const QUuid failing = QUuid::createUuid();
  ASSERT_TRUE(add(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, Origin::manual, 1'000, first));
  ASSERT_TRUE(add(QStringLiteral("adn"), QStringLiteral("and"), Scope::all, Origin::manual, 2'000, failing));
  {
    testing::RawDatabase raw(root.databasePath());
    // The trigger compares ids as text, so the id is written as the table has it, in upper case
    // and without braces. In another form the condition would not hold, the update would go
    // through and the test would stop at ASSERT_FALSE.
    raw.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON correction_rules WHEN NEW.id = '%1' "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;")
                 .arg(failing.toString(QUuid::WithoutBraces).toUpper()));
  }
  const auto counted = vault->recordCorrectionUsage({{first, 2}, {failing, 1}});
  ASSERT_FALSE(counted);
  EXPECT_EQ(std::get<DictationVaultError>(counted.error()).kind, DictationVaultError::Kind::database);
  const auto rules = vault->correctionRules().value();
  for (const CorrectionRule& rule : rules) EXPECT_EQ(rule.usageCount, 0);
  // The loop above would also pass over an empty list, so the number of rules is checked too.
  EXPECT_EQ(rules.size(), 2);
}

TEST_F(CorrectionRulesStoreTest, ADeletedLearnedRuleIsNeverSuggestedAgainWhileAManualOneLeavesNothing) {
  const QUuid learned = QUuid::createUuid();
  const QUuid manual = QUuid::createUuid();
  ASSERT_TRUE(add(QStringLiteral("cooper netties"), QStringLiteral("Kubernetes"), Scope::all, Origin::learned, 1'000,
                  learned));
  ASSERT_TRUE(add(QStringLiteral("graph ana"), QStringLiteral("Grafana"), Scope::all, Origin::manual, 1'000, manual));
  // Deleting a learned rule leaves its pair behind as a dismissed candidate, and that row is what
  // refuses the same fix later.
  ASSERT_TRUE(vault->deleteCorrectionRule(learned));
  ASSERT_TRUE(vault->deleteCorrectionRule(manual));
  testing::RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM correction_candidates WHERE dismissed = 1;")), 1);
  // One dismissed row and one row in total: the manual rule left no candidate, dismissed or
  // otherwise.
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM correction_candidates;")), 1);
  // The same fix copied again after a dictation is not learned any more; the manual one is.
  EXPECT_FALSE(vault->recordPastedCorrection(QStringLiteral("cooper netties"), QStringLiteral("Kubernetes")).value());
  // The value tells whether the fix was taken up, while the status tells whether the call worked;
  // the refused fix above is therefore a success holding false.
  EXPECT_TRUE(vault->recordPastedCorrection(QStringLiteral("graph ana"), QStringLiteral("Grafana")).value());
  const auto suggestions = vault->dictionarySuggestions(10).value();
  ASSERT_EQ(suggestions.size(), 1);
  EXPECT_EQ(suggestions[0].text, QStringLiteral("Grafana"));
  // Deleting an unknown id is an error, unlike counting a usage for one.
  const auto missing = vault->deleteCorrectionRule(QUuid::createUuid());
  ASSERT_FALSE(missing);
  EXPECT_EQ(std::get<DictationVaultError>(missing.error()).kind, DictationVaultError::Kind::missingRecord);
}

TEST_F(CorrectionRulesStoreTest, DeletingEveryRuleDismissesTheLearnedFixes) {
  // A review rule counts as learned when it is deleted: the pasted pair at the end is refused just
  // as for Origin::learned.
  ASSERT_TRUE(add(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, Origin::review));
  ASSERT_TRUE(add(QStringLiteral("adn"), QStringLiteral("and"), Scope::all, Origin::manual));
  ASSERT_TRUE(vault->deleteAllCorrectionRules());
  EXPECT_TRUE(vault->correctionRules().value().isEmpty());
  // Applying must forget the deleted rules too, including any the vault had kept open.
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh adn"), Scope::all).value().text, QStringLiteral("teh adn"));
  EXPECT_FALSE(vault->recordPastedCorrection(QStringLiteral("teh"), QStringLiteral("the")).value());
}

TEST_F(CorrectionRulesStoreTest, AppliesTheUsersRulesThenTheReviewRulesExactly) {
  const QUuid manual = QUuid::createUuid();
  const QUuid review = QUuid::createUuid();
  // The replacement brings in the word cluster, which the spoken text does not contain, so the
  // review rule can match only if it runs after this one.
  ASSERT_TRUE(add(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes cluster"), Scope::all, Origin::manual, 1'000,
                  manual));
  // Matches only what the first pass wrote, and never a near miss.
  ASSERT_TRUE(add(QStringLiteral("cluster"), QStringLiteral("fleet"), Scope::all, Origin::review, 1'000, review));
  // A german rule stays out of an english dictation, so grafana must come through as spoken.
  ASSERT_TRUE(add(QStringLiteral("grafana"), QStringLiteral("Grafana Labs"), Scope::german, Origin::manual));
  // The manual rule turns kubernetis into Kubernetes cluster and the review rule turns that
  // cluster into fleet. The misspelt clustr stays, because a review rule takes exact matches.
  const auto applied = vault->applyCorrections(QStringLiteral("kubernetis and clustr and grafana"), Scope::english);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->text, QStringLiteral("Kubernetes fleet and clustr and grafana"));
  // One usage for every rule that acted, in the order of the passes; the german rule has no entry,
  // not even one of 0.
  EXPECT_EQ(applied->usages, (std::vector<CorrectionUsage>{{manual, 1}, {review, 1}}));
}

// The recognised words of a dictation, each heard with the given confidence.
std::vector<TranscriptWord> heardOf(const QString& text, double confidence = 0.9) {
  std::vector<TranscriptWord> words;
  double start = 0;
  // Skipping empty parts keeps doubled spaces from producing words without text.
  for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
    // Every word lasts 0.4 and the next starts 0.5 after it, so the words run from 0 to 0.4, 0.5
    // to 0.9 and so on, in order and without overlap.
    words.emplace_back(part, start, start + 0.4, confidence);
    start += 0.5;
  }
  return words;
}

TEST_F(CorrectionRulesStoreTest, RepairsTowardsTheDictionaryWordsBetweenTheRulePasses) {
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kafka"), Scope::all, QUuid::createUuid(), at(1'000)));
  // Here for the last case: grafanna is close to this word, but the word belongs to german and
  // must not draw an english dictation towards it.
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Grafana"), Scope::german, QUuid::createUuid(), at(1'000)));
  const QString heard = QStringLiteral("we use cafka daily");
  // Without words the call has only the text to go by. Case and spacing can still be put right
  // from that, but a sound-alike is left as it is.
  struct Case {
    const char* what;
    QString text;
    std::optional<std::vector<TranscriptWord>> words;
    Scope scope;
    QString expected;
  };
  const std::vector<Case> cases{
      {"a sound-alike of a Dictionary word", heard, heardOf(heard), Scope::english, "we use Kafka daily"},
      {"the word's own case and spacing", "we use KAFKA daily", std::nullopt, Scope::english, "we use Kafka daily"},
      {"sound-alikes need the recognised words", heard, std::nullopt, Scope::english, heard},
      {"a word of another language", "we use grafanna daily", heardOf("we use grafanna daily"), Scope::english,
       "we use grafanna daily"},
  };
  // Applying stores nothing these cases depend on, so they can share one vault.
  for (const Case& entry : cases) {
    const auto applied = vault->applyCorrections(entry.text, entry.scope, entry.words);
    ASSERT_TRUE(applied) << entry.what;
    EXPECT_EQ(applied->text, entry.expected) << entry.what;
    // A repair is no rule: nothing is counted for it.
    EXPECT_TRUE(applied->usages.empty()) << entry.what;
  }
}

TEST_F(CorrectionRulesStoreTest, APairKeptAsHeardIsNotRepairedAgain) {
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kafka"), Scope::all, QUuid::createUuid(), at(1'000)));
  const QString heard = QStringLiteral("we use cafka daily");
  // Shows first that the repair does happen; otherwise the unchanged text expected below would
  // prove nothing about the kept pair.
  ASSERT_EQ(vault->applyCorrections(heard, Scope::english, heardOf(heard)).value().text,
            QStringLiteral("we use Kafka daily"));
  ASSERT_TRUE(vault->keepAsHeard(SoundAlikeFix{QStringLiteral("cafka"), QStringLiteral("Kafka")}, std::nullopt));
  EXPECT_EQ(vault->applyCorrections(heard, Scope::english, heardOf(heard)).value().text, heard);
  // The pair was kept as cafka, yet the capitalised Cafka is spared as well: kept pairs are
  // compared ignoring case.
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("cafka and Cafka"), Scope::english, heardOf("cafka and Cafka"))
                .value()
                .text,
            QStringLiteral("cafka and Cafka"));
}

TEST_F(CorrectionRulesStoreTest, AReviewRuleActsOnTheRepairedTextAndOnlyExactly) {
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kafka"), Scope::all, QUuid::createUuid(), at(1'000)));
  const QUuid review = QUuid::createUuid();
  // The source use Kafka does not occur in the spoken text, which has use cafka; it exists only
  // once the repair has written the Dictionary's spelling.
  ASSERT_TRUE(add(QStringLiteral("use Kafka"), QStringLiteral("run Kafka"), Scope::all, Origin::review, 1'000, review));
  const QString heard = QStringLiteral("we use cafka daily");
  // The repair gives we use Kafka daily, and the review rule then turns use Kafka into run Kafka.
  // The rule is counted, the repair is not.
  const auto applied = vault->applyCorrections(heard, Scope::english, heardOf(heard));
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->text, QStringLiteral("we run Kafka daily"));
  EXPECT_EQ(applied->usages, (std::vector<CorrectionUsage>{{review, 1}}));
  // The same rule taken from the user's own edits would act before the repair, and miss.
  const QUuid manual = QUuid::createUuid();
  // The review rule has to go first, because a second rule with the same source in the same scope
  // would be refused as a duplicate.
  ASSERT_TRUE(vault->deleteCorrectionRule(review));
  ASSERT_TRUE(add(QStringLiteral("use Kafka"), QStringLiteral("run Kafka"), Scope::all, Origin::manual, 1'000, manual));
  // The manual rule looks at we use cafka daily and finds no match; the repair that follows comes
  // too late for it.
  EXPECT_EQ(vault->applyCorrections(heard, Scope::english, heardOf(heard)).value().text,
            QStringLiteral("we use Kafka daily"));
}

TEST_F(CorrectionRulesStoreTest, PrefersTheWordsOfTheScopeThenAllLanguagesThenTheRulesOnceEach) {
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kubernetes"), Scope::all, QUuid::createUuid(), at(1'000)));
  const QUuid grafana = QUuid::createUuid();
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Grafana"), Scope::english, grafana, at(2'000)));
  // Nine usages against one, so when Grafana is listed first below, the scope must have decided
  // and not the count. The lower-case spelling still counts for Kubernetes.
  for (int used = 0; used < 9; ++used) ASSERT_TRUE(vault->recordDictionaryUsage(QStringLiteral("kubernetes")));
  ASSERT_TRUE(vault->recordDictionaryUsage(QStringLiteral("grafana")));
  // Stored trimmed as grafana, which equals the Dictionary word Grafana once case is ignored.
  ASSERT_TRUE(add(QStringLiteral("graph ana"), QStringLiteral(" grafana ")));
  // There is room for three, but the rule's grafana repeats Grafana and is dropped, so two remain.
  EXPECT_EQ(vault->preferredVocabulary(Scope::english, 3).value(), (QStringList{"Grafana", "Kubernetes"}));
  EXPECT_EQ(vault->preferredVocabulary(Scope::english, 1).value(), (QStringList{"Grafana"}));
  // A limit of 0 gives an empty list and not an error.
  EXPECT_EQ(vault->preferredVocabulary(Scope::english, 0).value(), QStringList());
  // Under all languages the English word is not used; the rule's spelling then is.
  EXPECT_EQ(vault->preferredVocabulary(Scope::all, 5).value(), (QStringList{"Kubernetes", "grafana"}));
}

TEST_F(CorrectionRulesStoreTest, KeepingAsHeardWithoutADictationOnlyRecordsThePair) {
  const auto kept = vault->keepAsHeard(SoundAlikeFix{QStringLiteral("jason"), QStringLiteral("JSON")}, std::nullopt);
  // Two different questions: kept itself says whether the call worked, *kept whether a dictation's
  // text was changed. Without a dictation there is none to change.
  ASSERT_TRUE(kept);
  EXPECT_FALSE(*kept);
  testing::RawDatabase raw(root.databasePath());
  // The pair is stored as already dismissed and with seen_count 0, so keeping it as heard does not
  // count as having seen the fix once.
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM correction_candidates WHERE dismissed = 1 AND "
                                       "reason = 'edit' AND seen_count = 0;")),
            1);
}

TEST_F(CorrectionRulesStoreTest, KeepingAsHeardTurnsTheDictationsWrittenFormBack) {
  const QUuid id = QUuid::createUuid();
  // The dictation has to exist before a transcript can be stored for it.
  ASSERT_TRUE(vault->begin(testing::draftFor(*vault, id)));
  ASSERT_TRUE(vault->storeTranscript(id, QStringLiteral("ask jason about jason"), QStringLiteral("ask JSON about JSON"),
                                     at(1'010), 2, false, 1));
  // Both places are turned back, not just the first: the heard text has jason twice and the
  // written one has JSON twice, so they correspond.
  EXPECT_TRUE(vault->keepAsHeard(SoundAlikeFix{QStringLiteral("jason"), QStringLiteral("JSON")}, id).value());
  EXPECT_EQ(vault->record(id).value()->finalTranscript, QStringLiteral("ask jason about jason"));
}

TEST_F(CorrectionRulesStoreTest, KeepingAsHeardLeavesTheDictationWhenTheFormsDoNotCorrespond) {
  struct Case {
    QString raw;
    QString final;
    bool changed;
    QString stored;
  };
  // In the first case one Jason faces one JSON as a whole word, JSONs not being counted, and the
  // pair's own spelling jason is written back rather than the heard Jason. In the second a single
  // jason faces two JSON, so it is unclear which to turn back and the text stays. The third
  // contains neither form.
  const std::vector<Case> cases{
      {"ask Jason about it", "ask JSON about it, JSONs", true, "ask jason about it, JSONs"},
      {"ask jason about it", "ask JSON about JSON", false, "ask JSON about JSON"},
      {"ask about it", "ask about it", false, "ask about it"},
  };
  for (const Case& entry : cases) {
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(vault->begin(testing::draftFor(*vault, id)));
    ASSERT_TRUE(vault->storeTranscript(id, entry.raw, entry.final, at(1'010), 2, false, 1));
    // The same pair is kept again in every round, so repeating it must succeed; the value depends
    // on the dictation alone.
    EXPECT_EQ(vault->keepAsHeard(SoundAlikeFix{QStringLiteral("jason"), QStringLiteral("JSON")}, id).value(),
              entry.changed)
        << entry.final.toStdString();
    EXPECT_EQ(vault->record(id).value()->finalTranscript, entry.stored) << entry.final.toStdString();
  }
}

TEST_F(CorrectionRulesStoreTest, ListsEachDictationsRepairsExceptThoseKeptAsHeardOrReplacedByARule) {
  const QUuid repaired = QUuid::createUuid();
  const QUuid unchanged = QUuid::createUuid();
  const QUuid asked = QUuid::createUuid();
  // An entry holds the dictation's id, the text as heard, the text as written and the language
  // scope.
  const std::vector<SoundAlikeEntry> entries{
      {repaired, "we use cafka daily", "we use Kafka daily", Scope::english},
      {unchanged, "we use Kafka daily", "we use Kafka daily", Scope::english},
      {asked, "ask jason today", "ask JSON today", Scope::english},
  };
  EXPECT_TRUE(vault->soundAlikeFixes(entries, {}).value().isEmpty()) << "no Dictionary word, no repair";

  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kafka"), Scope::all, QUuid::createUuid(), at(1'000)));
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("JSON"), Scope::all, QUuid::createUuid(), at(1'000)));
  auto listed = vault->soundAlikeFixes(entries, {}).value();
  EXPECT_EQ(listed.value(repaired), (QList<SoundAlikeFix>{{"cafka", "Kafka"}}));
  // A dictation without repairs is absent from the result, not present with an empty list.
  EXPECT_FALSE(listed.contains(unchanged));
  EXPECT_EQ(listed.value(asked), (QList<SoundAlikeFix>{{"jason", "JSON"}}));

  // Jason and json stand for the pair jason and JSON, since kept pairs ignore case; this removes
  // the repair of the third entry.
  ASSERT_TRUE(vault->keepAsHeard(SoundAlikeFix{QStringLiteral("Jason"), QStringLiteral("json")}, std::nullopt));
  // The rule covers cafka although its source has a capital and a hyphen, so the change in the
  // first entry now belongs to the rule and is no longer listed as a repair.
  ASSERT_TRUE(add(QStringLiteral("Caf-ka"), QStringLiteral("Kafka")));
  listed = vault->soundAlikeFixes(entries, {}).value();
  EXPECT_TRUE(listed.isEmpty()) << listed.size();
}

// A rule row this build cannot read must not stop every dictation from being corrected.
TEST_F(CorrectionRulesStoreTest, LeavesOutARuleRowWithAnUnknownScopeOrTextsThatNoLongerOpen) {
  const QUuid good = QUuid::createUuid();
  {
    // Written with the vault's own cipher, so that the readable row can be opened by the vault
    // afterwards.
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.rule(QUuid::createUuid(), QStringLiteral("teh"), QStringLiteral("the"), QStringLiteral("klingon"),
              QStringLiteral("manual"));
    rows.rule(QUuid::createUuid(), QStringLiteral("adn"), QStringLiteral("and"), QStringLiteral("all"),
              QStringLiteral("manual"), 0, 1000, QUuid::createUuid());
    rows.rule(good, QStringLiteral("recieve"), QStringLiteral("receive"), QStringLiteral("all"),
              QStringLiteral("automatic"));
  }
  const auto rules = vault->correctionRules();
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 1);
  EXPECT_EQ(rules->first().id, good);
  // An origin that is not known is read as manual and the rule is kept, whereas an unknown scope
  // leaves the rule out.
  EXPECT_EQ(rules->first().origin, Origin::manual);
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh adn recieve"), Scope::all).value().text,
            QStringLiteral("teh adn receive"));
  testing::RawDatabase raw(root.databasePath());
  // The unreadable rows are skipped when reading but stay in the table.
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM correction_rules;")), 3);
}

// The rules stay open between dictations; a change made behind the store's back is still seen.
TEST_F(CorrectionRulesStoreTest, SeesRulesChangedByAnotherConnection) {
  ASSERT_TRUE(add(QStringLiteral("teh"), QStringLiteral("the")));
  // Applying once makes the vault read the rules, so the calls below start from a collection it
  // already holds.
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh adn"), Scope::all).value().text, QStringLiteral("the adn"));
  testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
  rows.rule(QUuid::createUuid(), QStringLiteral("adn"), QStringLiteral("and"), QStringLiteral("all"),
            QStringLiteral("manual"));
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh adn"), Scope::all).value().text, QStringLiteral("the and"));
  // Removed rows must be noticed as well as added ones, or the old rules would go on correcting.
  rows.exec("DELETE FROM correction_rules;");
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh adn"), Scope::all).value().text, QStringLiteral("teh adn"));
}

// Correcting a dictation opens no sealed rule while the table is as the store last read it: a
// rule whose stored text is damaged in place (no row added, removed or counted) still applies
// from the opened collection, until the store itself writes a rule.
TEST_F(CorrectionRulesStoreTest, OpensTheRulesAgainOnlyAfterTheirTableChanged) {
  ASSERT_TRUE(add(QStringLiteral("teh"), QStringLiteral("the")));
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh"), Scope::all).value().text, QStringLiteral("the"));
  {
    testing::RawDatabase raw(root.databasePath());
    // The stored text can no longer be opened, while the number of rows and their usage counts
    // stay the same.
    raw.exec(QStringLiteral("UPDATE correction_rules SET source_text = X'00';"));
  }
  EXPECT_EQ(vault->applyCorrections(QStringLiteral("teh"), Scope::all).value().text, QStringLiteral("the"));
  ASSERT_TRUE(add(QStringLiteral("adn"), QStringLiteral("and")));
  const auto applied = vault->applyCorrections(QStringLiteral("teh adn"), Scope::all);
  ASSERT_TRUE(applied);
  // Adding a rule made the store read the table again: the damaged teh row is now left out, so teh
  // stays, while the new rule turns adn into and.
  EXPECT_EQ(applied->text, QStringLiteral("teh and"));
}

TEST_F(CorrectionRulesStoreTest, SuggestsSpellingsNearASingleWordRule) {
  ASSERT_TRUE(add(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
  // The word kubernetus differs from the rule's source by one letter. It earns a suggestion
  // carrying the rule's replacement, and the words around it earn none.
  const auto suggestions = vault->correctionSuggestions(QStringLiteral("the kubernetus cluster"), Scope::all);
  ASSERT_TRUE(suggestions);
  ASSERT_EQ(suggestions->size(), 1);
  EXPECT_EQ(suggestions->first().replacement, QStringLiteral("Kubernetes"));
}

// The rules read while the database stops answering part-way (the interruption falls on every
// step of the reading in turn): the answer is the whole list or an error, never part of it, and
// the next reading gives the whole list.
TEST_F(CorrectionRulesStoreTest, AReadingCutShortIsAnErrorAndIsNotKept) {
  // Rising creation times fix the order of the listing, so it can be compared with the whole list
  // directly.
  ASSERT_TRUE(add(QStringLiteral("alfa"), QStringLiteral("alpha"), Scope::all, Origin::manual, 1'000));
  ASSERT_TRUE(add(QStringLiteral("betta"), QStringLiteral("beta"), Scope::all, Origin::manual, 2'000));
  ASSERT_TRUE(add(QStringLiteral("gama"), QStringLiteral("gamma"), Scope::all, Origin::manual, 3'000));
  const QStringList whole{QStringLiteral("alfa"), QStringLiteral("betta"), QStringLiteral("gama")};
  struct Counter {
    int count = 0;
    int stopAt = 0;  // 0: never
  };
  // A lambda without captures converts to the plain function pointer SQLite wants, so its state
  // comes in through the context. A result other than 0 interrupts the running statement. The
  // count starts at 1 on the first call, so stopAt 0 never matches, and any other value matches
  // once.
  const auto onInstruction = [](void* context) -> int {
    auto* counter = static_cast<Counter*>(context);
    return ++counter->count == counter->stopAt ? 1 : 0;
  };
  // How many steps one whole reading takes, from a fresh store object.
  const auto reopen = [this] {
    // The old vault is let go before the same root is opened again, and the new one holds no rules
    // yet, so its first reading has to go to the database.
    vault.reset();
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(opened).value();
  };
  reopen();
  Counter counting;
  // An interval of 1 has SQLite call the handler about once per instruction of its virtual
  // machine, the finest places at which a reading can be cut.
  sqlite3_progress_handler(DictationVaultTestAccess::handle(*vault), 1, onInstruction, &counting);
  ASSERT_EQ(sources(), whole);
  const int steps = counting.count;
  // Had the handler not been called, steps would be 0 and the loop below would check nothing.
  ASSERT_GT(steps, 10);
  int errors = 0;
  for (int stopAt = 1; stopAt <= steps; ++stopAt) {
    // The steps were counted on a newly opened vault, so every cut starts from one too; with the
    // rules already held, the reading might not reach the step at all.
    reopen();
    Counter counter{0, stopAt};
    sqlite3* handle = DictationVaultTestAccess::handle(*vault);
    sqlite3_progress_handler(handle, 1, onInstruction, &counter);
    const auto cut = vault->correctionRules();
    // Removed before the next reading, which must run undisturbed, and before counter goes out of
    // scope while SQLite still points to it.
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    // A cut may still end in success, but then the list has to be complete.
    if (cut) {
      QStringList listed;
      for (const CorrectionRule& rule : *cut) listed << rule.source;
      EXPECT_EQ(listed, whole) << "cut at step " << stopAt << " of " << steps;
    } else {
      ++errors;
    }
    // Asks the same vault without reopening it, so a partial list kept from the cut reading would
    // show here.
    EXPECT_EQ(sources(), whole) << "read again after a cut at step " << stopAt;
  }
  // If every cut had ended in a whole list, the loop would not have tested an interrupted reading.
  EXPECT_GT(errors, 0) << "the cuts reached the reading";
}

}  // namespace
}  // namespace pellumar::storage
