/*
 * Fills four tiles from the all-time records of a report. The first three start with a dash as
 * their value, which is replaced when the record exists and its figure can be written; the streak
 * tile takes its number directly. Moments are moved to the caller's zone before their date is
 * written. accessibleValue() joins the finished texts of a tile afterwards, so it needs no
 * formatting of its own.
 */
#include "screens/insightspage/activity/InsightsRecordsCard.h"

#include <QTimeZone>

#include "screens/insightspage/activity/InsightsCalendarText.h"
#include "screens/insightspage/InsightsFormats.h"
#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsRecordsCard {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;

const QString dash = QStringLiteral("\u2014");

// Late evening can belong to another date elsewhere: 23:30 UTC is already the next day in a zone
// one hour ahead.
QString dateText(const QDateTime& moment, const QTimeZone& zone, const QLocale& locale) {
  return InsightsCalendarText::shortDate(moment.toTimeZone(zone).date(), locale);
}
}  // namespace

// Empty parts are left out before joining, as they would leave doubled or trailing spaces. A tile
// with value 12, unit "days" and no detail reads "12 days".
QString Tile::accessibleValue() const {
  QStringList parts{value};
  if (!unit.isEmpty()) parts.append(unit);
  if (!detail.isEmpty()) parts.append(detail);
  return parts.join(QLatin1Char(' '));
}

std::vector<Tile> tiles(const storage::InsightsReport& report, const QTimeZone& zone, const QLocale& locale) {
  const auto& records = report.records;
  std::vector<Tile> out;

  Tile bestDay{text("Best day"), QStringLiteral("calendar"), QStringLiteral("amber"), dash, text("words"), {}};
  // The date is set along with the value, so the dash of a missing record stands without a detail.
  if (records.bestDay) {
    bestDay.value = InsightsFormats::compact(records.bestDay->words, locale);
    bestDay.detail = dateText(records.bestDay->date, zone, locale);
  }
  out.push_back(bestDay);

  Tile longest{text("Longest dictation"), QStringLiteral("waveform"), QStringLiteral("blueBright"), dash, {}, {}};
  if (const auto& dictation = records.longestDictation) {
    // A length too large to count keeps the dash.
    longest.value = InsightsFormats::clock(dictation->seconds).value_or(dash);
    // Set whether or not the length could be written, so a tile that kept its dash still tells the
    // words and the application.
    longest.detail = fill("%@ words", {locale.toString(dictation->words)});
    // The name may be absent or empty. The separator is added together with it, so the detail does
    // not end in a lone dot.
    if (dictation->applicationName && !dictation->applicationName->isEmpty())
      longest.detail += QStringLiteral(" \u00b7 ") + *dictation->applicationName;
  }
  out.push_back(longest);

  Tile fastest{text("Fastest dictation"), QStringLiteral("bolt.fill"), QStringLiteral("green"), dash, QStringLiteral("WPM"), {}};
  if (const auto& speed = records.fastestDictation) {
    // Here value and date depend on the same conversion: a speed without a whole number leaves the
    // dash and no date.
    if (const auto wpm = InsightsFormats::wholeNumber(speed->wordsPerMinute)) {
      fastest.value = locale.toString(*wpm);
      fastest.detail = dateText(speed->startedAt, zone, locale);
    }
  }
  out.push_back(fastest);

  // A streak is a plain count and not an optional record, so none yet shows as 0 and not as a
  // dash.
  out.push_back(Tile{text("Longest streak"), QStringLiteral("flame.fill"), QStringLiteral("blueBright"),
                     locale.toString(report.longestStreakDays), text("days"), {}});
  return out;
}

}  // namespace pellumar::app::InsightsRecordsCard
