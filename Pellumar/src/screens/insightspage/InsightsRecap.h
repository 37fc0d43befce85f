#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "pellumar/core/design/VornColor.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The recap at the top of the Insights page and the comparison rule that the recap and the
// metric cards share. Pure functions of the report, the moment and the locale.
namespace InsightsRecap {

// A figure's change against the comparison period: the percent (absent for a rise from zero)
// and what the range is compared with ("vs previous 7 days").
struct Change {
  std::optional<qint64> percent;
  QString comparison;
  friend bool operator==(const Change&, const Change&) = default;
};

using Figure = std::optional<double> (*)(const storage::InsightsTotals&);

// No change without a comparison or a current figure; an average (a rate) has none from zero.
std::optional<Change> change(const storage::InsightsReport& report, bool isAverage, Figure figure);

// "week", "month", "quarter", "stretch".
QString periodNoun(storage::InsightsRange range);
// "week before", "month before", "quarter before", and nothing for all time.
QString previousPhrase(storage::InsightsRange range);
// "Last 7 days", "Last 30 days", "Last 90 days", "All time".
QString rangeTitle(storage::InsightsRange range);

// What the banner's text is read against at its most tinted end: the page's canvas under the
// banner's blue wash at 0.15.
VornColor bannerGround(Appearance appearance);

// The headline in two forms: plain, and with its change phrase coloured (styled text) in the up
// or down hue, deepened or lightened where the hue would not read on the banner in `appearance`.
struct Headline {
  QString plain;
  QString styled;
  friend bool operator==(const Headline&, const Headline&) = default;
};
// None when the range has no words.
std::optional<Headline> headline(const storage::InsightsReport& report, const QDateTime& now, const QLocale& locale,
                                 Appearance appearance);
// Where and when the user dictates most and how the streak stands; none when there is nothing to say.
std::optional<QString> detail(const storage::InsightsReport& report);

}  // namespace InsightsRecap

}  // namespace pellumar::app
