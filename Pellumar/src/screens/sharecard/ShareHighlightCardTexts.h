#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <span>

#include "screens/sharecard/ShareCardRecords.h"

// What the usage card says, worked out from its records: the card's painter only places these.
namespace pellumar::app::ShareHighlightCard {

inline constexpr std::size_t maxShownApps = 5;

// The size and letter tracking of the total, by the characters of its formatted text: 80 below 8,
// 68 for 8 or 9, 58 from 10.
struct TotalFont {
  qreal size;
  qreal tracking;
  friend bool operator==(const TotalFont&, const TotalFont&) = default;
};
TotalFont totalFont(qsizetype characters);

// The total in the locale's grouped integer format.
QString total(const ShareCardSummary& summary, const QLocale& locale);

// "▲ 12% vs previous 7 days", "▼ 12% " without a comparison.
QString changePillText(qint64 percent, const std::optional<QString>& comparisonLabel, const QLocale& locale);

struct Stat {
  QString title;
  QString value;
  QString unit;
  QString detail;
  friend bool operator==(const Stat&, const Stat&) = default;
};
// Speaking speed, day streak, apps used.
std::array<Stat, 3> stats(const ShareCardSummary& summary, const ShareCardDetails& details, const QLocale& locale);
QString speedDetail(const ShareCardSummary& summary, const ShareCardDetails& details, const QLocale& locale);
QString streakDetail(const ShareCardSummary& summary, const ShareCardDetails& details, const QLocale& locale);

// The first five of the top applications.
std::span<const ShareCardApp> shownApps(const ShareCardDetails& details);
// The words the meters are measured against: the first shown application's, at least 1.
qint64 meterScale(const ShareCardDetails& details);
// "+ 1 more app", "+ 2 more apps"; none when every application is shown.
std::optional<QString> otherAppsLine(const ShareCardSummary& summary, const ShareCardDetails& details,
                                     const QLocale& locale);
// The dashed hint under at most two rows.
std::optional<QString> appsHint(const ShareCardDetails& details);

// "Last 7 days · Mar 3 – Mar 9", or the range title alone.
QString rangeLine(const ShareCardDetails& details);
// "Dec 14, 2026" in English.
QString footerDate(QDate today, const QLocale& locale);

}  // namespace pellumar::app::ShareHighlightCard
