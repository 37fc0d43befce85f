/*
 * Checks the dialog's name filters for recordings: one that takes all the types together, then
 * others for the single types.
 */
#include "screens/files/RecordingPanelFilters.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(RecordingPanelFiltersTest, TheFirstFilterTakesEveryRecordingAndEachTypeFollows) {
  const QStringList filters = RecordingPanelFilters::nameFilters();
  ASSERT_GE(filters.size(), 2);
  EXPECT_EQ(filters.first(), QStringLiteral("Recordings (*.mp3 *.m4a *.wav *.aiff *.aif *.flac *.mp4 *.mov)"));
  // Leaves out the combined filter, which would satisfy every check below by itself.
  const QString all = filters.mid(1).join(QLatin1Char(' '));
  for (const char* glob : {"*.mp3", "*.m4a", "*.wav", "*.aif", "*.flac", "*.mp4", "*.mov"}) {
    EXPECT_TRUE(all.contains(QString::fromLatin1(glob))) << glob << " in " << all.toStdString();
  }
}

}  // namespace
}  // namespace pellumar
