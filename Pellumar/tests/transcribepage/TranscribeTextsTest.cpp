/*
 * Checks the wording that TranscribeTexts builds for the page: progress captions, live text,
 * transcript details, the shown text and folder paths. Captions, live text and folders run from
 * tables, where each row fills a job or a path, makes one call and compares the whole string. The
 * transcript tests build their input with a shared helper. Clock, locale and home folder are
 * passed in as arguments, so the expected strings can be written out exactly.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"
#include "screens/transcribepage/TranscribeTexts.h"

namespace pellumar::app {
namespace {

// Stands in for the current time, so elapsed times come out the same on each run.
const QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0));

// A row of the caption table, with processed and total in seconds of audio. Without
// startedSecondsAgo the job's startedAt is left untouched.
struct CaptionCase {
  // Becomes the last part of the test's name, so it must be unique within its table and made of
  // letters, digits or underscores.
  const char* name;
  std::optional<int> startedSecondsAgo;
  double processed;
  double total;
  QString caption;
};

class ProgressCaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ProgressCaptionTable, JoinsTheElapsedTimeThePositionAndTheEstimate) {
  const CaptionCase& c = GetParam();
  FileTranscriptionJob job;
  job.status = FileTranscriptionJob::Status::running();
  // Ten seconds ago gives 9:59:50, ten seconds before the fixed time.
  if (c.startedSecondsAgo) job.startedAt = now.addSecs(-*c.startedSecondsAgo);
  job.processedSeconds = c.processed;
  job.totalSeconds = c.total;
  EXPECT_EQ(TranscribeTexts::progressCaption(job, now), c.caption);
}

// The estimates follow from the speed so far: 30 s of audio decoded in 10 s is 3 s per second, so
// the remaining 90 s of 120 take 30 s, under a minute, and the remaining 570 s of 600 take 190 s,
// about 3 min. In the half-minute row, 40 s in 10 s leaves 600 s at 4 per second, which is 150 s.
// Parts that cannot be known are dropped together with their separator: no start time means no
// elapsed time or estimate, a zero total no position, and zero elapsed seconds no speed to divide
// by.
INSTANTIATE_TEST_SUITE_P(
    TranscribeTexts, ProgressCaptionTable,
    ::testing::Values(
        CaptionCase{"ThirtyOfOneTwentyAfterTen", 10, 30, 120,
                    QStringLiteral("Elapsed 0:10 \u00B7 0:30 of 2:00 \u00B7 under a minute left")},
        CaptionCase{"ThirtyOfSixHundredAfterTen", 10, 30, 600,
                    QStringLiteral("Elapsed 0:10 \u00B7 0:30 of 10:00 \u00B7 about 3 min left")},
        // 150 s left: two and a half minutes round away from zero.
        CaptionCase{"HalfMinutesRoundUp", 10, 40, 640, QStringLiteral("Elapsed 0:10 \u00B7 0:40 of 10:40 \u00B7 about 3 min left")},
        CaptionCase{"NothingKnownYet", 4, 0, 0, QStringLiteral("Elapsed 0:04 \u00B7 preparing the model")},
        CaptionCase{"LengthKnownNothingDecoded", 4, 0, 300, QStringLiteral("Elapsed 0:04 \u00B7 0:00 of 5:00 \u00B7 preparing the model")},
        CaptionCase{"NoStartTimeNoElapsedAndNoEstimate", std::nullopt, 30, 120, QStringLiteral("0:30 of 2:00")},
        CaptionCase{"NoStartTimeNothingDecoded", std::nullopt, 0, 0, QStringLiteral("preparing the model")},
        CaptionCase{"TotalZeroHasNoPositionNorEstimate", 10, 30, 0, QStringLiteral("Elapsed 0:10")},
        CaptionCase{"AllDecodedHasNoEstimate", 70, 120, 120, QStringLiteral("Elapsed 1:10 \u00B7 2:00 of 2:00")},
        CaptionCase{"JustStartedHasNoEstimate", 0, 30, 120, QStringLiteral("Elapsed 0:00 \u00B7 0:30 of 2:00")}),
    [](const auto& info) { return std::string(info.param.name); });

struct LiveTextCase {
  const char* name;
  QString formatted;
  QStringList raw;
  // How many pieces, counted from the front of raw, the formatted text already covers.
  qint64 formattedCount;
  QString live;
};

class LiveTextTable : public ::testing::TestWithParam<LiveTextCase> {};

TEST_P(LiveTextTable, IsTheFormattedTextThenThePiecesStillWaiting) {
  const LiveTextCase& c = GetParam();
  FileTranscriptionJob job;
  job.formattedText = c.formatted;
  job.rawPieces = c.raw;
  job.formattedPieceCount = c.formattedCount;
  EXPECT_EQ(TranscribeTexts::liveText(job), c.live);
}

// In the first row a count of 2 skips "one" and "two", and "three" follows the formatted text
// after a blank line. A blank piece must not leave a second separator behind, and a count of 5
// over a single piece must add nothing rather than read past the end. The last row accepts a null
// or an empty string, since QString compares the two as equal.
INSTANTIATE_TEST_SUITE_P(
    TranscribeTexts, LiveTextTable,
    ::testing::Values(
        LiveTextCase{"TwoFormattedOneWaiting", QStringLiteral("One.\n\nTwo."), {"one", "two", "three"}, 2,
                     QStringLiteral("One.\n\nTwo.\n\nthree")},
        LiveTextCase{"WhiteSpacePiecesAreLeftOut", QString(), {"one", "   ", "three"}, 0, QStringLiteral("one\n\nthree")},
        LiveTextCase{"CountBeyondThePiecesTakesNone", QStringLiteral("All."), {"all"}, 5, QStringLiteral("All.")},
        LiveTextCase{"NothingYet", QString(), {}, 0, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call makes a new id, so two transcripts from here are never the same entry. The creation
// time is fixed at 9:05, a single-digit hour, which lets the locale tests tell a padded hour from
// an unpadded one.
FileTranscript transcript(double seconds, QString raw = QStringLiteral("hello there"), QString formatted = QStringLiteral("Hello there.")) {
  return FileTranscript{QUuid::createUuid(), QStringLiteral("Interview.m4a"), QStringLiteral("whisper-small"),
                        LanguageProfile::english(), TranscriptFormattingMode::clean, raw, formatted, {}, seconds,
                        QDateTime(QDate(2026, 3, 4), QTime(9, 5))};
}

TEST(TranscribeTexts, TheLinesNameTheLengthOnTheClockAndTheEngine) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // 754 s is 12 min 34 s, and 3723 s is 1 h 2 min 3 s, which brings in the hour field. Only the
  // start and the end are compared here, which leaves out the day-period mark and the space before
  // it, as these come from the locale data.
  const QString details = TranscribeTexts::historyDetails(transcript(754), QStringLiteral("Whisper Small"), english);
  EXPECT_TRUE(details.startsWith(QStringLiteral("Mar 4, 2026 at 9:05"))) << qPrintable(details);
  EXPECT_TRUE(details.endsWith(QStringLiteral(" \u00B7 12:34 \u00B7 Whisper Small"))) << qPrintable(details);
  EXPECT_TRUE(TranscribeTexts::historyDetails(transcript(3723), QStringLiteral("Whisper Small"), english)
                  .endsWith(QStringLiteral(" \u00B7 1:02:03 \u00B7 Whisper Small")));
  // The metadata line ends with one part more than the history line, the formatting mode.
  EXPECT_TRUE(TranscribeTexts::metadata(transcript(3723), QStringLiteral("Whisper Small"), english)
                  .endsWith(QStringLiteral(" \u00B7 1:02:03 \u00B7 Whisper Small \u00B7 Clean")));
}

// The time follows the locale's own hour cycle, as the History page writes it: a 24-hour locale
// gets no "AM", a 12-hour one no leading zero.
TEST(TranscribeTexts, TheTimeFollowsTheLocalesHourCycle) {
  const struct {
    QLocale locale;
    // The space before the hour matters: " at 9:05" is not found in " at 09:05", so a wrongly
    // padded hour fails.
    const char* time;
    bool meridiem;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), " at 9:05", true},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), " at 09:05", false},
      {QLocale(QLocale::German, QLocale::Germany), " at 09:05", false},
  };
  for (const auto& c : cases) {
    const QString details = TranscribeTexts::historyDetails(transcript(754), QStringLiteral("Whisper Small"), c.locale);
    EXPECT_TRUE(details.contains(QString::fromLatin1(c.time))) << qPrintable(details);
    EXPECT_EQ(details.contains(QStringLiteral("AM")), c.meridiem) << qPrintable(details);
  }
}

// The flag asks for the raw text. With false the formatted text is expected, unless it is empty,
// as in the first transcript.
TEST(TranscribeTexts, AnEmptyShownTextFallsBackToTheRawText) {
  const FileTranscript unformatted = transcript(10, QStringLiteral("as heard"), QString());
  EXPECT_EQ(TranscribeTexts::displayedText(unformatted, false), QStringLiteral("as heard"));
  EXPECT_EQ(TranscribeTexts::displayedText(transcript(10), false), QStringLiteral("Hello there."));
  EXPECT_EQ(TranscribeTexts::displayedText(transcript(10), true), QStringLiteral("hello there"));
}

struct FolderCase {
  const char* name;
  QString path;
  QString shown;
};

class FolderTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderTable, WritesTheHomeFolderAsATilde) {
  // The home folder is given here, so the result does not depend on the account that runs the
  // test.
  EXPECT_EQ(TranscribeTexts::abbreviatingHome(GetParam().path, QStringLiteral("/home/ana")), GetParam().shown);
}

// The match must end at a folder boundary: "/home/anabel" begins with "/home/ana" but lies outside
// it, and a plain prefix test would turn it into "~bel/Notes". Home with a trailing slash shortens
// to a bare tilde.
INSTANTIATE_TEST_SUITE_P(
    TranscribeTexts, FolderTable,
    ::testing::Values(FolderCase{"InsideHome", "/home/ana/Documents/Pellumar Transcripts", "~/Documents/Pellumar Transcripts"},
                      FolderCase{"HomeItself", "/home/ana/", "~"},
                      FolderCase{"ANeighbourWithTheSamePrefix", "/home/anabel/Notes", "/home/anabel/Notes"},
                      FolderCase{"Elsewhere", "/mnt/share/transcripts", "/mnt/share/transcripts"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app
