// What the History page derives from the model without a window: the day groups, the empty
// states, the confirmations, the consent card and the spelling sheet's state.
#include <gtest/gtest.h>

#include "screens/historypage/HistoryConsentCard.h"
#include "screens/historypage/HistoryDayGroups.h"
#include "screens/historypage/HistoryDeletePrompt.h"
#include "screens/historypage/HistoryEmptyState.h"
#include "screens/historypage/SpellingCorrectionSheetState.h"

namespace pellumar::app {
namespace {

using storage::DictationRecord;

// The transcript doubles as the record's label: the tests read it back to see where a record
// landed.
DictationRecord startedAt(const QDateTime& when, const QString& text) {
  DictationRecord record;
  record.id = QUuid::createUuid();
  record.startedAt = when;
  record.finalTranscript = text;
  return record;
}

// Midnight of the zone, not of UTC, divides the days; days and records run newest first.
TEST(HistoryPageDerivationsTest, RecordsAreGroupedByLocalDayAroundMidnight) {
  const QTimeZone berlin("Europe/Berlin");
  const QDateTime now(QDate(2026, 3, 11), QTime(9, 0), berlin);  // a Wednesday
  const QDateTime midnight(QDate(2026, 3, 11), QTime(0, 0), berlin);
  // The input is out of order on purpose: Sunday comes before "late yesterday", and 00:01 before
  // 01:00. The expected newest-first order therefore has to come from the grouping and not from
  // the caller.
  const std::vector<DictationRecord> records{
      startedAt(midnight.addSecs(-60), QStringLiteral("just before midnight")),
      startedAt(midnight.addSecs(60), QStringLiteral("just after midnight")),
      startedAt(midnight.addSecs(3600), QStringLiteral("later today")),
      startedAt(midnight.addDays(-3), QStringLiteral("sunday")),
      startedAt(midnight.addSecs(-3600), QStringLiteral("late yesterday")),
  };
  const auto groups = HistoryDayGroups::group(records, now, icu::Locale("en", "US"), berlin);
  // The lines below index the groups, so a wrong count must end the test here.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].title, QStringLiteral("Today"));
  EXPECT_EQ(groups[1].title, QStringLiteral("Yesterday"));
  // Three days before Wednesday 11 March is Sunday 8 March, too far back for a relative name, so
  // the title is the weekday and date.
  EXPECT_EQ(groups[2].title, QStringLiteral("Sunday, Mar 8"));
  auto texts = [](const HistoryDayGroup& group) {
    QStringList out;
    for (const auto& record : group.records) out << *record.finalTranscript;
    return out;
  };
  // 01:00 comes before 00:01, the reverse of the input order.
  EXPECT_EQ(texts(groups[0]), (QStringList{QStringLiteral("later today"), QStringLiteral("just after midnight")}));
  EXPECT_EQ(texts(groups[1]), (QStringList{QStringLiteral("just before midnight"), QStringLiteral("late yesterday")}));

  // The same instants seen from UTC, an hour behind, put both midnight records on the day before.
  const auto utc = HistoryDayGroups::group(records, now, icu::Locale("en", "US"), QTimeZone::utc());
  // In UTC, 00:01 in Berlin is 23:01 on 10 March, while 01:00 in Berlin is exactly 00:00 on 11
  // March. That record stays under today, so the first instant of a day belongs to that day.
  EXPECT_EQ(texts(utc[0]), QStringList{QStringLiteral("later today")});
  // The ICU locale decides the language of the title as well as the order of day and month.
  EXPECT_EQ(HistoryDayGroups::group(records, now, icu::Locale("de", "DE"), berlin)[2].title,
            QStringLiteral("Sonntag, 8. M\u00e4rz"));
}

// Where the clocks go forward at midnight the day starts at one o'clock; the evening before is
// still the day before.
// Every window writes a time of day on the locale's own hour cycle, with its day period in the
// locale's language; ICU puts a narrow no-break space before "AM" and "PM".
TEST(HistoryPageDerivationsTest, ATimeOfDayFollowsTheLocalesHourCycle) {
  const QTimeZone berlin("Europe/Berlin");
  const QDateTime afternoon(QDate(2026, 3, 14), QTime(15, 5), berlin);
  const QDateTime morning(QDate(2026, 3, 14), QTime(9, 5), berlin);
  // Both times have a one-digit hour on one of the clocks: 15:05 becomes 3:05 without a leading
  // zero, while 9:05 gains one as 09:05 on the 24-hour clock.
  const struct {
    QLocale locale;
    bool twelveHour;
    const char* afternoon;
    const char* morning;
  } cases[] = {
      {QLocale(QStringLiteral("en_US")), true, "3:05\u202fPM", "9:05\u202fAM"},
      {QLocale(QStringLiteral("en_GB")), false, "15:05", "09:05"},
      {QLocale(QStringLiteral("de_DE")), false, "15:05", "09:05"},
      {QLocale(QStringLiteral("fr_FR")), false, "15:05", "09:05"},
      {QLocale::c(), false, "15:05", "09:05"},
  };
  for (const auto& c : cases) {
    const QString name = c.locale.name();
    EXPECT_EQ(HistoryDayGroups::usesTwelveHourClock(c.locale), c.twelveHour) << qPrintable(name);
    // The expected text holds a narrow no-break space, which takes several bytes in UTF-8, so it
    // has to be decoded as UTF-8 and not as Latin-1.
    EXPECT_EQ(HistoryDayGroups::timeOfDay(afternoon, c.locale, berlin), QString::fromUtf8(c.afternoon)) << qPrintable(name);
    EXPECT_EQ(HistoryDayGroups::timeOfDay(morning, c.locale, berlin), QString::fromUtf8(c.morning)) << qPrintable(name);
  }
  // The zone decides the hour: 15:05 in Berlin is 14:05 in UTC.
  EXPECT_EQ(HistoryDayGroups::timeOfDay(afternoon, QLocale(QStringLiteral("de_DE")), QTimeZone::utc()), QStringLiteral("14:05"));
}

TEST(HistoryPageDerivationsTest, ADayWhoseMidnightIsSkippedKeepsItsOwnRecords) {
  const QTimeZone santiago("America/Santiago");
  // Without time zone data for this name the zone is invalid, and the dates built from it below
  // would mean nothing.
  ASSERT_TRUE(santiago.isValid());
  // Chile moved its clocks from Saturday 24:00 to Sunday 01:00 on 7 September 2025.
  const QDateTime afterTheChange(QDate(2025, 9, 7), QTime(1, 30), santiago);
  const QDateTime eveningBefore(QDate(2025, 9, 6), QTime(23, 30), santiago);
  // The wall clock reads two hours apart, 23:30 to 01:30, but 3600 seconds pass. This confirms
  // that the zone data holds the change before the grouping is judged by it.
  ASSERT_EQ(eveningBefore.secsTo(afterTheChange), 3600) << "the hour from midnight to one does not exist";
  // The instants are handed over in UTC, so the grouping has to convert them to the zone itself.
  // The middle one is 1800 seconds before 01:30, that is 01:00, the very first moment of that
  // Sunday.
  const std::vector<DictationRecord> records{startedAt(afterTheChange.toUTC(), QStringLiteral("after")),
                                             startedAt(afterTheChange.toUTC().addSecs(-1800), QStringLiteral("at one")),
                                             startedAt(eveningBefore.toUTC(), QStringLiteral("before"))};
  // The present moment is 02:30 on the Sunday of the change.
  const auto groups =
      HistoryDayGroups::group(records, afterTheChange.addSecs(3600), icu::Locale("en", "US"), santiago);
  ASSERT_EQ(groups.size(), 2u);
  // Both 01:30 and 01:00 count as Sunday. A start of day taken as a literal 00:00 would name a
  // time this date does not have.
  EXPECT_EQ(groups[0].records.size(), 2u);
  EXPECT_EQ(groups[1].title, QStringLiteral("Yesterday"));
  EXPECT_EQ(*groups[1].records.front().finalTranscript, QStringLiteral("before"));
}

TEST(HistoryPageDerivationsTest, TheFirstMatchingEmptyStateIsShown) {
  const QString listed = QStringLiteral("text.badge.checkmark");
  // Each row also meets a condition of a later one, which pins the order of the checks: the
  // recovery scope wins over insights, insights over a search, and a search over the state of the
  // history switch. A search of one space still counts as a search, since it gives "No matching
  // dictations" although history is off.
  const struct {
    HistoryScope scope;
    bool insights;
    QString search;
    bool historyOn;
    QString icon;
    QString title;
  } cases[] = {
      {HistoryScope::recovery, true, QStringLiteral("x"), true, QStringLiteral("trash"), QStringLiteral("Recovery Inbox is empty")},
      {HistoryScope::all, true, QStringLiteral("x"), true, listed, QStringLiteral("No retained transcripts in this selection")},
      {HistoryScope::all, false, QStringLiteral(" "), false, listed, QStringLiteral("No matching dictations")},
      {HistoryScope::all, false, QString(), true, listed, QStringLiteral("Your next dictation will appear here")},
      {HistoryScope::all, false, QString(), false, listed, QStringLiteral("History saving is paused")},
  };
  for (const auto& c : cases) {
    const auto state = HistoryEmptyState::choose(c.scope, c.insights, c.search, c.historyOn);
    EXPECT_EQ(state.icon, c.icon) << c.title.toStdString();
    EXPECT_EQ(state.title, c.title);
    // The wording of the message is left open; it just must not be empty.
    EXPECT_FALSE(state.message.isEmpty());
  }
}

TEST(HistoryPageDerivationsTest, DeletingSelectedDictationsCountsThemInEnglishPlurals) {
  const struct {
    qsizetype count;
    // 21 is here because some languages use the singular for numbers ending in one, while English
    // does not.
    const char* title;
  } cases[] = {{1, "Delete 1 dictation?"}, {2, "Delete 2 dictations?"}, {21, "Delete 21 dictations?"}};
  for (const auto& c : cases) EXPECT_EQ(HistoryDeletePrompt::deleteSelected(c.count).title, QLatin1String(c.title));
}

TEST(HistoryPageDerivationsTest, EveryDeletionIsConfirmedInTheWordsOfItsScope) {
  EXPECT_EQ(HistoryDeletePrompt::deleteAllButtonTitle(HistoryScope::recovery), QStringLiteral("Clear inbox"));
  EXPECT_EQ(HistoryDeletePrompt::deleteAllButtonTitle(HistoryScope::all), QStringLiteral("Delete"));
  // The whole prompt is compared, title and message together, so a change to either shows up.
  EXPECT_EQ(HistoryDeletePrompt::deleteAll(HistoryScope::recovery),
            (HistoryDeletePrompt{QStringLiteral("Clear Recovery Inbox?"),
                                 QStringLiteral("This permanently deletes Recovery Inbox items.")}));
  EXPECT_EQ(HistoryDeletePrompt::deleteAll(HistoryScope::all).title, QStringLiteral("Delete all dictations?"));
  EXPECT_EQ(HistoryDeletePrompt::deleteSelected(3).title, QStringLiteral("Delete 3 dictations?"));
  EXPECT_FALSE(HistoryDeletePrompt::deleteRecord().title.isEmpty());
}

TEST(HistoryPageDerivationsTest, TheConsentCardTellsOfDeletedAudioOnlyWhileTheAudioHistoryIsOff) {
  const auto off = HistoryConsentCard::facts(false);
  // The facts are read by index below, so their number and order matter.
  ASSERT_EQ(off.size(), 3u);
  EXPECT_EQ(off[1].text, QStringLiteral("History stays on this computer and is never synced."));
  EXPECT_EQ(off[2].text, QStringLiteral("Successful audio is deleted after transcription."));
  const auto kept = HistoryConsentCard::facts(true);
  // With the audio history on, the list is the same first two facts, unchanged and in order; the
  // third is dropped and nothing takes its place.
  EXPECT_EQ(kept, (std::vector<HistoryConsentCard::Fact>{off[0], off[1]}));
}

TEST(HistoryPageDerivationsTest, TheSpellingSheetSavesOnlyRealTextsAndKeepsItsFailure) {
  // Both fields need something other than white space: a line break between spaces or a lone tab
  // does not count. A trailing space, as in "bild ", does not prevent saving.
  const struct {
    QString source;
    QString replacement;
    bool canSave;
  } cases[] = {
      {QStringLiteral(" \n "), QStringLiteral("build"), false},
      {QStringLiteral("bild"), QStringLiteral("\t"), false},
      {QStringLiteral("bild "), QStringLiteral("build"), true},
  };
  for (const auto& c : cases) {
    // A new sheet for each row keeps one case's texts from reaching the next.
    SpellingCorrectionSheetState sheet;
    sheet.source = c.source;
    sheet.replacement = c.replacement;
    EXPECT_EQ(sheet.canSave(), c.canSave) << c.source.toStdString();
  }

  SpellingCorrectionSheetState sheet;
  const CorrectionSuggestion first{QUuid::createUuid(), QStringLiteral("Bild"), QStringLiteral("build"), CorrectionLanguageScope::english};
  const CorrectionSuggestion second{QUuid::createUuid(), QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"), CorrectionLanguageScope::english};
  sheet.dismiss(first);
  // The full list is passed in and comes back without the dismissed entry, so the sheet remembers
  // dismissals and the caller need not change its list.
  EXPECT_EQ(sheet.visibleSuggestions({first, second}), QList<CorrectionSuggestion>{second});
  // The argument is the outcome of the save: false raises the error line, and a later true takes
  // it down again.
  sheet.saved(false);
  EXPECT_TRUE(sheet.showsSaveError()) << "a refused save keeps the sheet open with its line";
  sheet.saved(true);
  EXPECT_FALSE(sheet.showsSaveError());
  // Dismissals live in the sheet object, so a new one has none.
  EXPECT_TRUE(SpellingCorrectionSheetState().visibleSuggestions({first}).size() == 1) << "a new sheet shows them all";
}

}  // namespace
}  // namespace pellumar::app
