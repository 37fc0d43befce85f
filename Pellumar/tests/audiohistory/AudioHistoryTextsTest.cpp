// The audio history's texts from their values: durations, proposed file names, counted
// messages, age titles and the custom size field in both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/audiohistory/AudioHistoryTexts.h"

namespace pellumar::app {
namespace {

namespace Texts = AudioHistoryTexts;

// Half seconds round up, so 59.5 becomes 60 and reads "1:00". Minutes are not carried into hours:
// 3725 seconds are 62 × 60 + 5, hence "62:05". A value just below zero rounds to "0:00", and
// values that are not finite or are far too large give the placeholder instead of an overflowing
// conversion.
TEST(AudioHistoryTextsTest, DurationsRoundToTheSecondAndNeverFail) {
  const std::pair<double, const char*> cases[] = {
      {0.4, "0:00"},   {0.5, "0:01"},     {59.5, "1:00"}, {3725, "62:05"},
      {-0.4, "0:00"},  {std::nan(""), "–:––"}, {std::numeric_limits<double>::infinity(), "–:––"}, {1e300, "–:––"},
  };
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(Texts::duration(seconds), QString::fromUtf8(shown)) << seconds;
}

// Slashes become hyphens, and control characters and the invisible mark U+200E are dropped. Only
// an absent app name is replaced by "Recording"; an empty one stays empty, so that name begins
// with the space before the date.
TEST(AudioHistoryTextsTest, SavedCopyNamesStayOneSafeFileName) {
  struct Case {
    std::optional<QString> app;
    QDateTime started;
    QString name;
  };
  // Half past midnight on 1 January at one hour ahead of UTC is 23:30 on 31 December in UTC, so
  // the expected date shows that the name uses the UTC day.
  const QDateTime lateInBerlin(QDate(2026, 1, 1), QTime(0, 30), QTimeZone(3600));
  const Case cases[] = {
      {QStringLiteral("Mail"), lateInBerlin, QStringLiteral("Mail 2025-12-31.wav")},
      {QStringLiteral("AC/DC Player"), lateInBerlin, QStringLiteral("AC-DC Player 2025-12-31.wav")},
      {QStringLiteral("../../etc/x"), lateInBerlin, QStringLiteral("..-..-etc-x 2025-12-31.wav")},
      {QStringLiteral("Line\nbreak\tand\u200Ejoin"), lateInBerlin, QStringLiteral("Linebreakandjoin 2025-12-31.wav")},
      {std::nullopt, QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()), QStringLiteral("Recording 2026-05-04.wav")},
      {QString(), QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()), QStringLiteral(" 2026-05-04.wav")},
  };
  for (const Case& c : cases) {
    storage::AudioArchiveRecord record;
    record.targetAppName = c.app;
    record.startedAt = c.started;
    EXPECT_EQ(Texts::savedCopyName(record), c.name);
    EXPECT_FALSE(Texts::savedCopyName(record).contains(QLatin1Char('/')));
  }
}

// The day is taken in the zone that is passed in: 23:30 UTC plus two hours is 01:30 on the 10th.
// This differs from the saved copy's name, which uses the UTC day.
TEST(AudioHistoryTextsTest, TheExportIsNamedAfterTheLocalDay) {
  const QDateTime lateUtc(QDate(2026, 3, 9), QTime(23, 30), QTimeZone::utc());
  EXPECT_EQ(Texts::exportFileName(lateUtc, QTimeZone(2 * 3600)), QStringLiteral("Pellumar-Audio-2026-03-10.zip"));
  EXPECT_EQ(Texts::exportFileName(lateUtc, QTimeZone::utc()), QStringLiteral("Pellumar-Audio-2026-03-09.zip"));
}

// Only a count of exactly 1 takes the singular; zero reads as a plural.
TEST(AudioHistoryTextsTest, CountedMessages) {
  const std::tuple<qint64, const char*, const char*> cases[] = {
      {0, "0 recordings deleted.", "Exported 0 recordings."},
      {1, "1 recording deleted.", "Exported 1 recording."},
      {2, "2 recordings deleted.", "Exported 2 recordings."},
      {600, "600 recordings deleted.", "Exported 600 recordings."},
  };
  for (const auto& [count, deleted, exported] : cases) {
    EXPECT_EQ(Texts::deletedMessage(count), QString::fromUtf8(deleted));
    EXPECT_EQ(Texts::exportedMessage(count), QString::fromUtf8(exported));
  }
}

// Whole-week and whole-year titles apply to particular values; 30, 45 and 90 stay in days.
TEST(AudioHistoryTextsTest, AgeTitles) {
  const std::pair<int, const char*> cases[] = {{7, "1 week"},   {14, "2 weeks"}, {30, "30 days"}, {90, "90 days"},
                                               {365, "1 year"}, {45, "45 days"}, {1, "1 days"}};
  for (const auto& [days, title] : cases) EXPECT_EQ(Texts::dayLabel(days), QString::fromUtf8(title)) << days;
}

TEST(AudioHistoryTextsTest, TheCustomFieldShowsWholeOrTenthsOfGibibytes) {
  const std::pair<qint64, const char*> cases[] = {{2147483648, "2"},   {3221225472, "3"},   {1610612736, "1.5"},
                                                  {104857600, "0.1"}, {1099511627776, "1024"}};
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(Texts::customSizeFieldText(bytes), QString::fromUtf8(shown)) << bytes;
}

TEST(AudioHistoryTextsTest, CustomEntriesBecomeExactByteCountsOrNothing) {
  const std::pair<const char*, std::optional<qint64>> cases[] = {
      {"1.5 GB", 1610612736},
      {"1.5gb", 1610612736},
      {"1.5G", 1610612736},
      {"  1.5  ", 1610612736},
      {"5", 5368709120},
      {"0.05", 53687091},
      {"0.1", 107374182},
      {"5000", 5368709120000},
      {"1e3", 1073741824000},
      {"1,5", std::nullopt},
      {"1.5 MB", std::nullopt},
      {"abc", std::nullopt},
      {"-1", std::nullopt},
      {"\u22121", std::nullopt},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e10", std::nullopt},
      {"8589934592", std::nullopt},
  };
  for (const auto& [entry, bytes] : cases) EXPECT_EQ(Texts::customSizeBytes(QString::fromUtf8(entry)), bytes) << entry;
}

}  // namespace
}  // namespace pellumar::app
