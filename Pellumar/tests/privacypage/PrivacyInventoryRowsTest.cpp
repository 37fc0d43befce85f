// What the rows of "Saved on this computer" say, and when their delete buttons can be held.
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"
#include "screens/privacypage/PrivacyInventoryRows.h"

namespace pellumar::app {
namespace {

using namespace PrivacyInventoryRows;

TEST(PrivacyInventoryRowsTest, CountsReadAsTheirRowsSayAndUnknownCountsSaySo) {
  const struct {
    bool available;
    qint64 count;
    const char* dictations;
    const char* recovery;
  } cases[] = {
      {true, 0, "0 saved, locked so only Pellumar can read them. Deleting them also clears their stats.",
       "0 recordings. Removed by themselves after a day."},
      {true, 1, "1 saved, locked so only Pellumar can read them. Deleting them also clears their stats.",
       "1 recording. Removed by itself after a day."},
      {true, 1234, "1234 saved, locked so only Pellumar can read them. Deleting them also clears their stats.",
       "1234 recordings. Removed by themselves after a day."},
      {false, 7, "Saved dictation count is unavailable.", "Recovery recording count is unavailable."},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(dictationsSubtitle(row.available, row.count), QString::fromUtf8(row.dictations)) << row.count;
    EXPECT_EQ(recoverySubtitle(row.available, row.count), QString::fromUtf8(row.recovery)) << row.count;
  }
  EXPECT_EQ(replacementsSubtitle(0), QStringLiteral("0 saved: words Pellumar swaps for the ones you want."));
  EXPECT_EQ(replacementsSubtitle(1), QStringLiteral("1 saved: a word Pellumar swaps for the one you want."));
  EXPECT_EQ(replacementsSubtitle(12), QStringLiteral("12 saved: words Pellumar swaps for the ones you want."));
}

TEST(PrivacyInventoryRowsTest, DeleteButtonsAreEnabledOnlyWhenThereIsSomethingToDelete) {
  const struct {
    bool available;
    qint64 count;
    bool keepsUsageFigures;
    bool dictations;
    bool recovery;
  } cases[] = {
      {true, 0, false, false, false},
      {true, 0, true, true, false},  // kept figures of deleted dictations can still be cleared
      {true, 1, false, true, true},
      {true, 250, true, true, true},
      {false, 0, true, false, false},
      {false, 5, false, false, false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(canDeleteDictations(row.available, row.count, row.keepsUsageFigures), row.dictations)
        << row.available << ' ' << row.count << ' ' << row.keepsUsageFigures;
    EXPECT_EQ(canDeleteRecovery(row.available, row.count), row.recovery) << row.available << ' ' << row.count;
  }
  EXPECT_FALSE(canDeleteReplacements(0));
  EXPECT_TRUE(canDeleteReplacements(1));
  EXPECT_TRUE(canDeleteReplacements(40));
}

}  // namespace
}  // namespace pellumar::app
