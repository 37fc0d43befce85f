#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include <unicode/locid.h>

namespace pellumar::app {

// How the Insights page turns counts, durations, day estimates and hours into text. Pure
// functions of their arguments and the locale they are given (the page passes the current one
// at every redraw, so a change of locale shows at once). Main thread, like the page.
namespace InsightsFormats {

// The ICU locale of a Qt one. The C locale has no words of its own (compact names, month and
// weekday names): it reads as American English there.
icu::Locale icuLocale(const QLocale& locale);

// Half away from zero, as every figure of the page rounds.
double rounded(double value);
// The rounded value as a whole number, or none when it is not finite or leaves 64 bits.
std::optional<qint64> wholeNumber(double value);

// Up to 999 (negative numbers included) the locale's integer; above, the locale's short
// compact-name form with at most three significant digits (1.23K, 12.3K, 12K, 1.23M). One rule
// for every figure of the page, so one number never reads two ways.
QString compact(qint64 value, const QLocale& locale);

// "%lld minutes saved" or "%lld hours %lld minutes saved", from the rounded minutes.
QString spokenDuration(double seconds);

// "about %lld days" (at least 1) below 14 days, "about %lld weeks" below 60, else "about %lld
// months", each rounded from the unrounded estimate. No figure for an estimate that is not
// finite or too large to count: a made-up "about 1 days" would mislead.
std::optional<QString> eta(double days);

// "42s", "1m 0s", "62m 5s": plain ASCII digits, never localized. No figure for a duration that is
// not finite or leaves 64 bits once rounded.
std::optional<QString> clock(double seconds);

// The part of the day of a busiest hour, which starts a pair of hours: the pair's second hour
// decides ("mornings", "afternoons", "evenings", "late at night").
QString partOfDay(int hour);

// A piece of a big figure: its text and whether it is drawn dimmed (the unit letters).
struct FigurePart {
  QString text;
  bool dimmed = false;
  friend bool operator==(const FigurePart&, const FigurePart&) = default;
};
using Figure = std::vector<FigurePart>;

// The figure alone, or the figure, a space and its dimmed unit ("123 WPM").
Figure figure(const QString& value, const QString& unit = QString());
// Time saved as a big figure: "45M", "1H 5M", "12H" (the minutes are dropped from 10 hours on).
Figure duration(double seconds, const QLocale& locale);
// A figure as one plain text ("1H 5M"), for tests and spoken fallbacks.
QString plainText(const Figure& figure);

// Words per minute as a whole number, when it is known: present, finite once rounded, not
// negative and below 2^63.
std::optional<qint64> knownSpeed(std::optional<double> wordsPerMinute);

}  // namespace InsightsFormats

}  // namespace pellumar::app
