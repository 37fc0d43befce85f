/*
 * Checks that a DictionarySnapshot reads words, rules and kept pairs from the vault's database
 * file with a key that already exists, creates nothing itself, and corrects text as the vault
 * does. The tests fill the database through a DictationVault, add odd rows or change the tables
 * over a second connection, then load a snapshot and look at its contents or its error message.
 * The vault and the loader share one secret store, which is how the snapshot gets the key the rows
 * were sealed with. A snapshot is loaded after the writes it is meant to show.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "learning/ExistingVaultKey.h"
#include "learning/LearningRowsOnDisk.h"
#include "pellumar/storage/learning/DictionarySnapshot.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using Scope = CorrectionLanguageScope;

// The identifier is also the stem of the item's name in the secret store: the first test looks for
// it with .vault added.
const BundleIdentifierPolicy testPolicy = BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.tests"));

class DictionarySnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(*opened);
  }
  Expected<DictionarySnapshot, DictionarySnapshotError> load() {
    // A new key object for every load, over the same secret store the vault was opened with, so it
    // finds the key that is already there.
    ExistingVaultKey key(root.secretStore(), testPolicy);
    return DictionarySnapshot::load(root.databasePath(), key);
  }

  testing::TemporaryVaultRoot root;
  // Stays open during load unless a test resets it, so the snapshot is also read beside a vault in
  // use.
  std::unique_ptr<DictationVault> vault;
};

TEST_F(DictionarySnapshotTest, WithoutAKeyFailsWithTheKeyErrorAndMakesNone) {
  // An empty store in place of the root's: the database is there, but no key for it.
  auto secretStore = std::make_shared<platform::FakeSecretStore>();
  ExistingVaultKey key(secretStore, testPolicy);
  const auto loaded = DictionarySnapshot::load(root.databasePath(), key);
  ASSERT_FALSE(loaded);
  ASSERT_TRUE(loaded.error().underlying);
  EXPECT_EQ(std::get<VaultKeyError>(*loaded.error().underlying), VaultKeyError::secretStore(-25300));
  // A reader must not make up for a missing key: a new one could not open rows sealed with
  // another.
  EXPECT_EQ(secretStore->addCalls(), 0);
  EXPECT_FALSE(secretStore->item(QStringLiteral("com.pellumar.app.tests.vault"), SecretStoreVaultKeyProvider::defaultAccount));
  EXPECT_FALSE(key.deleteKey());
}

TEST_F(DictionarySnapshotTest, WithoutADatabaseSaysSoAndCreatesNothing) {
  // The folder itself does not exist, so opening the database in a mode that creates files, or
  // making the folder first, would show in the last check.
  const QString missingFolder = root.root() + QStringLiteral("/Elsewhere");
  ExistingVaultKey key(root.secretStore(), testPolicy);
  const auto loaded = DictionarySnapshot::load(missingFolder + QStringLiteral("/Pellumar.sqlite"), key);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().description(),
            QStringLiteral("Could not open the saved Dictionary. Open Pellumar once, or use --dictionary-file."));
  EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

TEST_F(DictionarySnapshotTest, ReadsWordsRulesAndKeptPairsWithoutCountsOrNumbers) {
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kubernetes"), Scope::all, QUuid::createUuid(), at(2'000)));
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Grafana"), Scope::english, QUuid::createUuid(), at(1'000)));
  // Gives the word a stored count of 1, so the zeros expected below show that the snapshot leaves
  // counts out.
  ASSERT_TRUE(vault->recordDictionaryUsage(QStringLiteral("kubernetes")));
  const QUuid rule = QUuid::createUuid();
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, rule, at(1'000),
                                       CorrectionRuleOrigin::review));
  ASSERT_TRUE(vault->keepAsHeard(SoundAlikeFix{QStringLiteral("jason"), QStringLiteral("JSON")}, std::nullopt));
  // A fix learned from pasting is not a pair kept as heard, so it must not turn up in
  // keptAsHeard() below.
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("graph ana"), QStringLiteral("Grafana")));
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    // Stored like any other word and with 9 usages, but the snapshot leaves it out because it
    // consists of numbers.
    rows.term(QUuid::createUuid(), QStringLiteral("10:30"), QStringLiteral("all"), 9);
    rows.term(QUuid::createUuid(), QStringLiteral("Loki"), QStringLiteral("klingon"));
  }
  const auto loaded = load();
  ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
  QStringList words;
  for (const auto& term : loaded->terms()) {
    words << term.text;
    EXPECT_EQ(term.usageCount, 0);
  }
  EXPECT_EQ(words, (QStringList{"Kubernetes", "Grafana", "Loki"}));
  // A word with an unknown scope is read as valid for all languages, whereas a rule with an
  // unknown scope is left out.
  EXPECT_EQ(loaded->terms().last().languageScope, Scope::all);
  ASSERT_EQ(loaded->rules().size(), 1);
  EXPECT_EQ(loaded->rules()[0].origin, CorrectionRuleOrigin::review);
  EXPECT_EQ(loaded->rules()[0].usageCount, 0);
  EXPECT_EQ(loaded->keptAsHeard(), (QSet<SoundAlikeFix>{{QStringLiteral("jason"), QStringLiteral("JSON")}}));
}

TEST_F(DictionarySnapshotTest, ATableWithoutOriginsReadsEveryRuleAsManual) {
  // Saved as review on purpose: the manual read back below can then come only from the missing
  // column.
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, QUuid::createUuid(),
                                       at(1'000), CorrectionRuleOrigin::review));
  // Lets go of the vault's connection before the table is changed underneath it.
  vault.reset();
  {
    testing::RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("ALTER TABLE correction_rules DROP COLUMN origin;"));
  }
  const auto loaded = load();
  ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
  ASSERT_EQ(loaded->rules().size(), 1);
  EXPECT_EQ(loaded->rules()[0].origin, CorrectionRuleOrigin::manual);
}

TEST_F(DictionarySnapshotTest, AMissingTableIsTheSchemaMessage) {
  vault.reset();
  {
    testing::RawDatabase raw(root.databasePath());
    // The tables of words and rules are still there, but without the one holding the kept pairs
    // the whole load fails; there is no partial snapshot.
    raw.exec(QStringLiteral("DROP TABLE correction_candidates;"));
  }
  const auto loaded = load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().description(),
            QStringLiteral("The saved Dictionary schema is unavailable. Open the current Pellumar app first."));
}

// While the application holds the database exclusively the reader waits a second, then says so.
TEST_F(DictionarySnapshotTest, ALockedDatabaseIsReportedAsBusy) {
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kubernetes"), Scope::all, QUuid::createUuid(), at(1'000)));
  // An open vault could itself stand in the way of the exclusive lock taken next.
  vault.reset();
  testing::RawDatabase raw(root.databasePath());
  // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode shuts
  // readers out there too, so the test does not depend on the journal mode.
  raw.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE;"));
  raw.exec(QStringLiteral("BEGIN EXCLUSIVE;"));
  const auto loaded = load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().description(), QStringLiteral("The Dictionary is busy. Try again."));
  raw.exec(QStringLiteral("COMMIT;"));
}

// The command-line tool must write what the application writes, from the same rules.
TEST_F(DictionarySnapshotTest, CorrectsLikeTheStoreAndSkipsTheSameUnreadableRules) {
  const QUuid manual = QUuid::createUuid();
  const QUuid review = QUuid::createUuid();
  // Stored as learned, which runs in the first pass like a manual rule, so the review rule for
  // cluster can act on its result.
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes cluster"), Scope::all,
                                       manual, at(1'000), CorrectionRuleOrigin::learned));
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("cluster"), QStringLiteral("fleet"), Scope::all, review, at(2'000),
                                       CorrectionRuleOrigin::review));
  {
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    // This row has an unknown scope and the next one has texts that do not open. If either side
    // applied them, teh or adn would change in its text.
    rows.rule(QUuid::createUuid(), QStringLiteral("teh"), QStringLiteral("the"), QStringLiteral("klingon"),
              QStringLiteral("manual"));
    rows.rule(QUuid::createUuid(), QStringLiteral("adn"), QStringLiteral("and"), QStringLiteral("all"),
              QStringLiteral("manual"), 0, 1000, QUuid::createUuid());
  }
  const QString text = QStringLiteral("teh kubernetis adn the KUBERNETIS");
  const auto loaded = load();
  ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
  const auto fromStore = vault->applyCorrections(text, Scope::english);
  ASSERT_TRUE(fromStore);
  const CorrectionApplication fromSnapshot = loaded->apply(text, Scope::english);
  EXPECT_EQ(fromSnapshot.text, fromStore->text);
  EXPECT_EQ(fromSnapshot.usages, fromStore->usages);
  // Both spellings match, as case is ignored: each becomes Kubernetes cluster and then Kubernetes
  // fleet, so both rules count 2. Spelling the result out matters, because two sides that were
  // wrong in the same way would still agree.
  EXPECT_EQ(fromSnapshot.text, QStringLiteral("teh Kubernetes fleet adn the Kubernetes fleet"));
  EXPECT_EQ(fromSnapshot.usages, (std::vector<CorrectionUsage>{{manual, 2}, {review, 2}}));

  // With Dictionary words, a pair kept as heard and the recognised words, both repair alike.
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kafka"), Scope::all, QUuid::createUuid(), at(1'000)));
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("JSON"), Scope::all, QUuid::createUuid(), at(1'000)));
  ASSERT_TRUE(vault->keepAsHeard(SoundAlikeFix{QStringLiteral("jason"), QStringLiteral("JSON")}, std::nullopt));
  const QString spoken = QStringLiteral("we use cafka and jason daily and kubernetis");
  std::vector<TranscriptWord> heard;
  // All words get the same times and a confidence of 0.9; the repair expected below does not need
  // them spread out.
  for (const QString& word : spoken.split(u' ')) heard.emplace_back(word, 0, 0.4, 0.9);
  // The first snapshot was read before the words and the kept pair were added, so a new one is
  // needed.
  const auto reloaded = load();
  ASSERT_TRUE(reloaded) << reloaded.error().description().toStdString();
  const auto repairedByStore = vault->applyCorrections(spoken, Scope::english, heard);
  ASSERT_TRUE(repairedByStore);
  const CorrectionApplication repairedBySnapshot = reloaded->apply(spoken, Scope::english, heard);
  EXPECT_EQ(repairedBySnapshot.text, repairedByStore->text);
  EXPECT_EQ(repairedBySnapshot.usages, repairedByStore->usages);
  // The repair turns cafka into Kafka, the kept pair holds jason back from JSON, and the two rules
  // turn kubernetis into Kubernetes fleet. The repair adds no usage.
  EXPECT_EQ(repairedBySnapshot.text, QStringLiteral("we use Kafka and jason daily and Kubernetes fleet"));
  EXPECT_EQ(repairedBySnapshot.usages, (std::vector<CorrectionUsage>{{manual, 1}, {review, 1}}));
}

TEST(DictionarySnapshotIdentity, LoadsTheIdentitysDatabaseWithItsExistingKey) {
  QTemporaryDir support;
  auto secretStore = std::make_shared<platform::FakeSecretStore>();
  const platform::FakeFileLocations locations(support.path());
  {
    // Opening the live vault puts the key into the secret store and the database under the given
    // locations; the block closes it again before the snapshot is read.
    auto vault = DictationVault::live(locations, testPolicy, secretStore);
    ASSERT_TRUE(vault);
    ASSERT_TRUE((*vault)->addDictionaryTerm(QStringLiteral("Kubernetes"), Scope::all, QUuid::createUuid(), at(1'000)));
  }
  // Taken after the vault has stored its key, so an equal number later means that loading added
  // none.
  const int addsBefore = secretStore->addCalls();
  const auto loaded = DictionarySnapshot::load(locations, testPolicy, secretStore);
  ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
  ASSERT_EQ(loaded->terms().size(), 1);
  EXPECT_EQ(loaded->terms()[0].text, QStringLiteral("Kubernetes"));
  EXPECT_EQ(secretStore->addCalls(), addsBefore);

  // The lookup of the folder fails here while the secret store still holds the key, so the error
  // can come only from the locations, and its text reaches the caller unchanged.
  const platform::FakeFileLocations nowhere(
      unexpected(FileSystemError{FileSystemError::Kind::notFound, QStringLiteral("No Application Support folder.")}));
  const auto unlocated = DictionarySnapshot::load(nowhere, testPolicy, secretStore);
  ASSERT_FALSE(unlocated);
  EXPECT_EQ(unlocated.error().description(), QStringLiteral("No Application Support folder."));
}

}  // namespace
}  // namespace pellumar::storage
