/*
 * Turns one usage snapshot into the cards of the page. Each card builder joins a figure and its
 * spoken text with a caption and a bar series. The series begins as one value per calendar day,
 * from daily or streakSeries, and journalSeries then cuts or pads it to dayCount entries.
 * toVariant flattens a finished card for the screen. Nothing is kept between calls, so a result
 * depends only on the arguments and the installed translations.
 */
#include "screens/overviewpage/OverviewUsageCards.h"

#include <QCoreApplication>
#include <QVariantList>
#include <algorithm>

namespace pellumar::app::OverviewUsageCards {

namespace {
// The context has to match the one in the translation files; a text without a translation comes
// back as it was passed in.
QString text(const char* source) { return QCoreApplication::translate("OverviewScreen", source); }

// The English texts count in plain digits; one has a form of its own.
QString counted(qint64 count, const char* one, const char* many) {
  // The form is picked before the number goes in, so a translation must keep "%lld" for the count
  // to appear. Only 1 takes the first form: 0 gives "0 words".
  QString counted = text(count == 1 ? one : many);
  return counted.replace(QStringLiteral("%lld"), QString::number(count));
}

QString lastSevenDays(const QString& figure) {
  return text("%@ in the last 7 days").replace(QStringLiteral("%@"), figure);
}

template <class Field>
std::vector<double> daily(const std::vector<storage::DailyActivityInsight>& calendar, Field field) {
  std::vector<double> values;
  values.reserve(calendar.size());
  for (const auto& day : calendar) values.push_back(static_cast<double>(field(day)));
  return values;
}
}  // namespace

bool usesTwoRows(double contentWidth) { return contentWidth < oneRowWidth; }

Series journalSeries(const std::vector<double>& values, int dayCount) {
  // A negative dayCount becomes 0 here; cast directly, it would wrap to a huge size.
  const std::size_t count = static_cast<std::size_t>(std::max(0, dayCount));
  // Starts with the empty days, so the result has exactly count entries. For a dayCount of 7, 3
  // values give 4 empty days and then the 3; 10 values give no empty day and the last 7.
  Series series(count - std::min(count, values.size()));
  const std::size_t taken = std::min(count, values.size());
  for (auto value = values.end() - static_cast<std::ptrdiff_t>(taken); value != values.end(); ++value)
    series.emplace_back(*value);
  return series;
}

std::vector<double> streakSeries(const std::vector<storage::DailyActivityInsight>& calendar) {
  std::vector<double> values;
  values.reserve(calendar.size());
  double run = 0;
  for (const auto& day : calendar) {
    // Word counts of 5, 0, 3, 8 give 1, 0, 1, 2.
    run = day.wordCount < 1 ? 0 : run + 1;
    values.push_back(run);
  }
  return values;
}

QString wordCountText(qint64 count) { return counted(count, "%lld word", "%lld words"); }
QString dictationCountText(qint64 count) { return counted(count, "%lld dictation", "%lld dictations"); }
QString dayCountText(qint64 count) { return counted(count, "%lld day", "%lld days"); }

QString unitOf(const QString& countText, qint64 count) {
  QString unit = countText;
  // This finds the number only in plain digits, as counted writes them; a grouped "1,200" would
  // stay in the unit.
  unit.remove(QString::number(count));
  qsizetype start = 0;
  qsizetype end = unit.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (start < end && blank(unit[start])) ++start;
  while (end > start && blank(unit[end - 1])) --end;
  return unit.mid(start, end - start);
}

// The figure and the caption follow the locale, while the spoken text has plain digits: 1200 can
// show as "1,200" and is spoken as "1200 words".
Card wordsToday(const storage::LocalInsightsSnapshot& snapshot, int dayCount, const QLocale& locale) {
  return {QStringLiteral("words"),
          text("Words today"),
          QStringLiteral("text.alignleft"),
          QStringLiteral("green"),
          locale.toString(snapshot.today.wordCount),
          QString(),
          wordCountText(snapshot.today.wordCount),
          lastSevenDays(locale.toString(snapshot.weeklyCurrent.totalWordCount)),
          journalSeries(daily(snapshot.activityCalendar, [](const auto& day) { return day.wordCount; }), dayCount)};
}

Card dictationsToday(const storage::LocalInsightsSnapshot& snapshot, int dayCount, const QLocale& locale) {
  const auto& today = snapshot.today;
  // Where today's words went says more than the week, once there is a today.
  const QString caption = today.dictationCount >= 1 && today.topApplicationName
                              ? text("Mostly in %@").replace(QStringLiteral("%@"), *today.topApplicationName)
                              : lastSevenDays(locale.toString(snapshot.weeklyCurrent.dictationCount));
  return {QStringLiteral("dictations"),
          text("Dictations today"),
          QStringLiteral("waveform"),
          QStringLiteral("blueBright"),
          locale.toString(today.dictationCount),
          QString(),
          dictationCountText(today.dictationCount),
          caption,
          journalSeries(daily(snapshot.activityCalendar, [](const auto& day) { return day.dictationCount; }),
                        dayCount)};
}

// The figure is the snapshot's own streak count, not the last bar. The bars are counted over the
// whole calendar before the cut to dayCount, so a run of 10 days shown in 7 bars reads 4 to 10 and
// does not restart at 1.
Card streak(const storage::LocalInsightsSnapshot& snapshot, int dayCount) {
  const qint64 days = snapshot.currentStreakDays;
  const QString longest =
      counted(snapshot.longestStreakDays, "Longest: %lld day", "Longest: %lld days");
  return {QStringLiteral("streak"),
          text("Current streak"),
          QStringLiteral("flame.fill"),
          QStringLiteral("orange"),
          QString::number(days),
          unitOf(dayCountText(days), days),
          dayCountText(days),
          longest,
          journalSeries(streakSeries(snapshot.activityCalendar), dayCount)};
}

std::vector<Card> cards(const storage::LocalInsightsSnapshot& snapshot, int dayCount, const QLocale& locale) {
  return {wordsToday(snapshot, dayCount, locale), dictationsToday(snapshot, dayCount, locale),
          streak(snapshot, dayCount)};
}

QVariantMap toVariant(const Card& card) {
  QVariantList series;
  // An empty day keeps its place as an invalid QVariant, which the screen can tell from a day that
  // counted 0.
  for (const auto& day : card.series) series << (day ? QVariant(*day) : QVariant());
  return {{QStringLiteral("name"), card.name},           {QStringLiteral("title"), card.title},
          {QStringLiteral("systemImage"), card.systemImage}, {QStringLiteral("hue"), card.hue},
          {QStringLiteral("figure"), card.figure},       {QStringLiteral("unit"), card.unit},
          {QStringLiteral("spokenValue"), card.spokenValue}, {QStringLiteral("caption"), card.caption},
          {QStringLiteral("series"), series}};
}

}  // namespace pellumar::app::OverviewUsageCards
