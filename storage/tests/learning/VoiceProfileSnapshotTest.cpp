/*
 * Checks the profile computed from dictation records and correction rules: the busiest hour, the
 * words that recur, and the order of the rules. `startedAt` and `rule` build the inputs in memory,
 * so no vault or database is involved, and the time zone is passed in to keep results independent
 * of the machine.
 */
#include <gtest/gtest.h>

#include "pellumar/storage/learning/VoiceProfileSnapshot.h"

namespace pellumar::storage {
namespace {

DictationRecord startedAt(const QString& localTime, const std::optional<QString>& text = std::nullopt) {
  DictationRecord record;
  record.startedAt = QDateTime::fromString(QStringLiteral("2026-03-02T") + localTime, Qt::ISODate);
  // The parsed text carries no offset and is taken as local time. Setting the zone keeps the clock
  // reading and relabels it as UTC, so "09:10:00" means 09:10 UTC everywhere.
  record.startedAt.setTimeZone(QTimeZone::utc());
  record.finalTranscript = text;
  return record;
}

// `day` only sets the creation date in January, which decides the order of rules with equal use.
CorrectionRule rule(const QString& source, qint64 uses, int day) {
  CorrectionRule made;
  made.source = source;
  made.replacement = source.toUpper();
  made.usageCount = uses;
  made.createdAt = QDateTime(QDate(2026, 1, day), QTime(12, 0), QTimeZone::utc());
  return made;
}

TEST(VoiceProfileSnapshot, NothingGivenIsTheEmptySnapshot) {
  EXPECT_EQ(VoiceProfileSnapshot::calculate({}, {}, QTimeZone::utc()), VoiceProfileSnapshot::empty());
  EXPECT_EQ(VoiceProfileSnapshot::empty().mostActiveHour, std::nullopt);
}

TEST(VoiceProfileSnapshot, TheBusiestHourCountsEveryRecordAndTheEarlierHourWinsATie) {
  // In the last case the zone is 5:30 ahead of UTC, so the times become 14:40, 15:20 and 19:30.
  // Three hours then have one record each and the earliest, 14, wins; in UTC the same records give
  // 9.
  struct Case {
    std::vector<QString> times;
    QTimeZone zone;
    int hour;
  } cases[] = {
      {{"09:10:00", "09:50:00", "14:00:00"}, QTimeZone::utc(), 9},
      {{"17:00:00", "08:00:00", "17:30:00", "08:30:00"}, QTimeZone::utc(), 8},
      {{"09:10:00", "09:50:00", "14:00:00"}, QTimeZone(QByteArrayLiteral("Asia/Kolkata")), 14},
  };
  for (const Case& test : cases) {
    std::vector<DictationRecord> records;
    for (const QString& time : test.times) records.push_back(startedAt(time));
    const VoiceProfileSnapshot snapshot = VoiceProfileSnapshot::calculate(records, {}, test.zone);
    EXPECT_EQ(snapshot.mostActiveHour, test.hour) << test.zone.id().toStdString();
    EXPECT_EQ(snapshot.analyzedDictationCount, 0) << "no final texts";
    EXPECT_TRUE(snapshot.topWords.isEmpty());
  }
}

TEST(VoiceProfileSnapshot, TopWordsAreTermsOfSeveralDictationsAndRulesAreMostUsedFirst) {
  // The last record holds a null string inside a set optional, which counts as a final text,
  // unlike the absent texts of the hour test.
  std::vector<DictationRecord> records{startedAt("10:00:00", "Ask Siobhan for Grafana."),
                                       startedAt("10:05:00", "Open Grafana for Siobhan."),
                                       startedAt("10:06:00", "Call Priyanka."), startedAt("11:00:00", QString())};
  const VoiceProfileSnapshot snapshot = VoiceProfileSnapshot::calculate(
      records, {rule("one", 3, 1), rule("two", 7, 2), rule("three", 7, 1)}, QTimeZone::utc());
  EXPECT_EQ(snapshot.analyzedDictationCount, 4) << "an empty final text still counts";
  // "Priyanka" occurs in a single dictation and is left out; the other two names occur in two
  // each.
  EXPECT_EQ(snapshot.topWords, (QList<ProfileTextCount>{{"Grafana", 2}, {"Siobhan", 2}}));
  EXPECT_TRUE(snapshot.catchPhrases.isEmpty());
  QStringList order;
  for (const CorrectionRule& kept : snapshot.correctionRules) order << kept.source;
  // "three" and "two" both have 7 uses, so the older one, from day 1, comes first; "one" has 3 and
  // goes last.
  EXPECT_EQ(order, (QStringList{"three", "two", "one"}));
  EXPECT_EQ(snapshot.mostActiveHour, 10);
}

TEST(VoiceProfileSnapshot, NeverListsMoreThanTwelveWords) {
  QStringList names;
  // A to P gives 16 names, each present in both dictations, so more words qualify than the list
  // may hold and the limit has to cut it.
  for (char letter = 'A'; letter <= 'P'; ++letter) names << QStringLiteral("Zorb%1ix").arg(QChar(letter));
  const QString text = QStringLiteral("We met ") + names.join(QStringLiteral(" and ")) + QLatin1Char('.');
  const VoiceProfileSnapshot snapshot = VoiceProfileSnapshot::calculate(
      {startedAt("10:00:00", text), startedAt("11:00:00", text)}, {}, QTimeZone::utc());
  EXPECT_EQ(snapshot.topWords.size(), VoiceProfileSnapshot::topWordLimit);
}

}  // namespace
}  // namespace pellumar::storage
