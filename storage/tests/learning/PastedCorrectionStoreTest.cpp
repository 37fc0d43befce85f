/*
 * Feeds pairs of heard and pasted text to the vault and checks which ones it keeps as correction
 * candidates. Results are read both through the vault's suggestions and straight from the table
 * over a separate connection. Each test gets a fresh root and vault from the fixture.
 */
#include <gtest/gtest.h>

#include "learning/LearningRowsOnDisk.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

class PastedCorrectionStoreTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use `vault`
  // without checking it for null.
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(*opened);
  }
  // Joins three columns into one text per row, such as "2 pasted 0" for a count of 2, the reason
  // and not dismissed.
  QStringList candidates() {
    testing::RawDatabase raw(root.databasePath());
    return raw.column(QStringLiteral("SELECT seen_count || ' ' || reason || ' ' || dismissed FROM correction_candidates;"));
  }

  // Declared before `vault` so that it is destroyed after it: the database is closed before its
  // temporary folder is removed.
  testing::TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(PastedCorrectionStoreTest, RefusesPastesThatAreNoSpellingOfTheHeardWords) {
  // The cases sit on both sides of the limits: 60 characters are kept and 61 refused, two words
  // may become four, but one may not become five nor three become six. Text that differs only in
  // outer whitespace is no correction.
  struct Case {
    QString heard;
    QString pasted;
    bool recorded;
  } cases[] = {
      {QStringLiteral("one two three"), QStringLiteral("alpha beta gamma delta epsilon zeta"), false},
      {QStringLiteral("one two"), QStringLiteral("alpha beta gamma delta"), true},
      {QStringLiteral("x"), QStringLiteral("alpha beta gamma delta eps"), false},
      {QStringLiteral("long"), QString(61, QLatin1Char('a')), false},
      {QStringLiteral("long"), QString(60, QLatin1Char('b')), true},
      {QStringLiteral("Same text"), QStringLiteral(" Same text\n"), false},
      {QStringLiteral("ten thirty"), QStringLiteral("10:30"), false},
      {QStringLiteral("kubernetes"), QStringLiteral("   "), false},
  };
  for (const Case& test : cases) {
    const auto recorded = vault->recordPastedCorrection(test.heard, test.pasted);
    // A refusal is a successful call that yields false; only a storage error would fail this
    // check.
    ASSERT_TRUE(recorded);
    EXPECT_EQ(*recorded, test.recorded) << test.pasted.toStdString();
  }
  EXPECT_EQ(candidates().size(), 2);
}

TEST_F(PastedCorrectionStoreTest, ACaseOnlyChangeIsAWordAndRepeatsCountUp) {
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("kubernetes"), QStringLiteral(" Kubernetes ")).value());
  // Nothing was heard this time, yet the paste still counts towards the same candidate, since the
  // spellings differ only in case.
  ASSERT_TRUE(vault->recordPastedCorrection(QString(), QStringLiteral("KUBERNETES")).value());
  const auto suggestions = vault->dictionarySuggestions(5).value();
  ASSERT_EQ(suggestions.size(), 1);
  EXPECT_TRUE(suggestions[0].isWord());
  // The latest spelling replaces the stored one.
  EXPECT_EQ(suggestions[0].text, QStringLiteral("KUBERNETES"));
  EXPECT_EQ(suggestions[0].seenCount, 2);
  EXPECT_EQ(suggestions[0].reason, DictionarySuggestion::Reason::pasted);
}

TEST_F(PastedCorrectionStoreTest, TakesOverAFixFirstLearnedFromHistory) {
  {
    // The inner scope closes this extra connection before the vault writes to the same database.
    testing::LearningRowsOnDisk rows(root.databasePath(), vault->cipher());
    rows.candidate(QUuid::createUuid(), QStringLiteral("graph ana"), QStringLiteral("Grafana"), 1, false,
                   QStringLiteral("history"));
  }
  // Matching ignores case on both sides, so the seeded row goes from 1 to 2 and its reason changes
  // from history to pasted, with no second row added.
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("Graph Ana"), QStringLiteral("grafana")).value());
  EXPECT_EQ(candidates(), QStringList{QStringLiteral("2 pasted 0")});
}

}  // namespace
}  // namespace pellumar::storage
