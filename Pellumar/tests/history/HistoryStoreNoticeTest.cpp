// How a history store that does not open is told: a damaged database with what the user can do,
// every other cause in its own words, which already say what to do and which a Reset would not mend.
#include <gtest/gtest.h>

#include "flow/dictation/target/HistoryStoreNotice.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

const QString damaged = QStringLiteral(
    "Your saved history can't be opened. Reset, under Erase everything in Settings, deletes it and starts an empty one.");
const QString remedy = QStringLiteral(" Reset, under Erase everything in Settings, deletes it and starts an empty one.");

TEST(HistoryStoreNotice, ADamagedDatabaseSaysWhatToDoAndOtherCausesKeepTheirWords) {
  const struct {
    const char* what;
    storage::VaultError error;
    QString told;
    bool resetMends;
  } cases[] = {
      {"a file that is not a database", storage::DictationVaultError::database(QStringLiteral("file is not a database")),
       QStringLiteral("Pellumar history database failed: file is not a database.") + remedy, true},
      {"a folder that escaped its parent",
       storage::DictationVaultError::database(QStringLiteral("Created directory escaped intended parent: /x")),
       QStringLiteral("Pellumar history database failed: Created directory escaped intended parent: /x.") + remedy, true},
      {"a reason that ends its own sentence", storage::DictationVaultError::database(QStringLiteral("disk I/O error.")),
       QStringLiteral("Pellumar history database failed: disk I/O error.") + remedy, true},
      {"history sealed with a key this computer no longer has", storage::VaultKeyError::keyMissing(),
       storage::VaultKeyError::keyMissing().description(), false},
      {"a secret store that fails", storage::VaultKeyError::secretStore(2),
       QStringLiteral("Pellumar could not access its history encryption key (2)."), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryStoreNotice::openingFailure(c.error), c.told) << c.what;
    EXPECT_EQ(HistoryStoreNotice::resetMends(c.error), c.resetMends) << c.what;
  }
  EXPECT_EQ(HistoryStoreNotice::databaseDoesNotOpen(), damaged);
}

}  // namespace
}  // namespace pellumar::app
