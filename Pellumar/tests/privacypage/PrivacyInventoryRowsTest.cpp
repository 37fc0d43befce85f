// What the rows of "Saved on this computer" say, and when their delete buttons can be held.
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"
#include "screens/privacypage/PrivacyInventoryRows.h"

namespace pellumar::app {
namespace {

using namespace PrivacyInventoryRows;

// Runs the three subtitles over the same counts. Only 1 takes the singular, so 0 reads like a
// plural, and 1234 is written without a separator. When the count is not available the number is
// ignored, whether it is 0 or 7.
TEST(PrivacyInventoryRowsTest, CountsReadAsTheirRowsSayAndUnknownCountsSaySo) {
  const struct {
    bool available;
    qint64 count;
    const char* dictations;
    const char* recovery;
    const char* replacements;
  } cases[] = {
      {true, 0, "0 saved, locked so only Pellumar can read them. Deleting them also clears their stats.",
       "0 recordings. Removed by themselves after a day.", "0 saved: words Pellumar swaps for the ones you want."},
      {true, 1, "1 saved, locked so only Pellumar can read them. Deleting them also clears their stats.",
       "1 recording. Removed by itself after a day.", "1 saved: a word Pellumar swaps for the one you want."},
      {true, 1234, "1234 saved, locked so only Pellumar can read them. Deleting them also clears their stats.",
       "1234 recordings. Removed by themselves after a day.",
       "1234 saved: words Pellumar swaps for the ones you want."},
      // A count that could not be read is never shown as a number, least of all as 0.
      {false, 0, "Saved dictation count is unavailable.", "Recovery recording count is unavailable.",
       "Text replacement count is unavailable."},
      {false, 7, "Saved dictation count is unavailable.", "Recovery recording count is unavailable.",
       "Text replacement count is unavailable."},
  };
  for (const auto& row : cases) {
    // Read as UTF-8 explicitly; the count is added to the message to tell which row failed.
    EXPECT_EQ(dictationsSubtitle(row.available, row.count), QString::fromUtf8(row.dictations)) << row.count;
    EXPECT_EQ(recoverySubtitle(row.available, row.count), QString::fromUtf8(row.recovery)) << row.count;
    EXPECT_EQ(replacementsSubtitle(row.available, row.count), QString::fromUtf8(row.replacements)) << row.count;
  }
}

// Each button needs a count that could be read and is above 0. Only the one for dictations has a
// second reason to be enabled.
TEST(PrivacyInventoryRowsTest, DeleteButtonsAreEnabledOnlyWhenThereIsSomethingToDelete) {
  const struct {
    bool available;
    qint64 count;
    // Makes a count of 0 deletable for dictations alone, and only if the count is available: with
    // available false and figures kept, the button stays disabled.
    bool keepsUsageFigures;
    bool dictations;
    bool recovery;
    bool replacements;
  } cases[] = {
      {true, 0, false, false, false, false},
      {true, 0, true, true, false, false},  // kept figures of deleted dictations can still be cleared
      {true, 1, false, true, true, true},
      {true, 250, true, true, true, true},
      {false, 0, true, false, false, false},
      {false, 5, false, false, false, false},
  };
  for (const auto& row : cases) {
    // All inputs are streamed, because several rows share the count 0 and differ in the flags.
    EXPECT_EQ(canDeleteDictations(row.available, row.count, row.keepsUsageFigures), row.dictations)
        << row.available << ' ' << row.count << ' ' << row.keepsUsageFigures;
    EXPECT_EQ(canDeleteRecovery(row.available, row.count), row.recovery) << row.available << ' ' << row.count;
    EXPECT_EQ(canDeleteReplacements(row.available, row.count), row.replacements) << row.available << ' ' << row.count;
  }
}

}  // namespace
}  // namespace pellumar::app
