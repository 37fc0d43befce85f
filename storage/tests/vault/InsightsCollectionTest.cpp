/*
 * Checks how the vault records whether insights are collected and from when they cover the
 * history. The tests call one setter with chosen times and read the single state row through a raw
 * connection, as the flag and the coverage start joined by a slash. The retention flag, which
 * decides whether a coverage start is written, is set directly in the table.
 */
#include <gtest/gtest.h>

#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

class InsightsCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }
  // With the flag on and a start of 1000 this gives 1/1000.0, and a missing start shows as a dash.
  // Joining all rows with commas makes an unexpected second row visible.
  QString state() {
    RawDatabase raw(root.databasePath());
    return raw
        .column(QStringLiteral("SELECT collection_enabled || '/' || IFNULL(coverage_start, '-') FROM insights_state;"))
        .join(QLatin1Char(','));
  }
  void setRetention(bool on) {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("UPDATE insights_state SET retention_enabled = %1;").arg(on ? 1 : 0));
  }

  TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

// Every launch writes the flag the user already chose; that write must succeed, or the store
// would refuse to open for the rest of the process.
TEST_F(InsightsCollectionTest, WritingTheFlagAlreadyHeldSucceedsAndKeepsTheCoverage) {
  setRetention(true);
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(1000)));
  EXPECT_EQ(state(), QStringLiteral("1/1000.0"));
  // Turning on what is already on keeps the first start: the coverage stays at 1000 and does not
  // move to 2000.
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(2000)));
  EXPECT_EQ(state(), QStringLiteral("1/1000.0"));
  // Turning collection off clears the coverage start, and repeating it succeeds as well.
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(false, at(3000)));
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(false, at(4000)));
  EXPECT_EQ(state(), QStringLiteral("0/-"));
}

TEST_F(InsightsCollectionTest, TheCoverageStartsOnlyWhenCollectionTurnsOnUnderRetention) {
  setRetention(false);
  // The flag is stored even without retention, but no start is, so the row reads 1/-.
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(1000)));
  EXPECT_EQ(state(), QStringLiteral("1/-"));
}

TEST_F(InsightsCollectionTest, AMissingStateRowIsMadeAgain) {
  {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("DELETE FROM insights_state;"));
  }
  // With the row gone, a bare UPDATE would match nothing and lose the choice; the state read below
  // shows a row holding the flag.
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(1000)));
  EXPECT_EQ(state(), QStringLiteral("1/-"));
}

TEST_F(InsightsCollectionTest, AnInvalidTimeIsRefusedAndWritesNothing) {
  EXPECT_FALSE(vault->setInsightsHistoryCollectionEnabled(true, QDateTime()));
  EXPECT_EQ(state(), QStringLiteral("0/-"));
}

}  // namespace
}  // namespace pellumar::storage
