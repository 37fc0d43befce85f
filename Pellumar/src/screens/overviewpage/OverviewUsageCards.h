#pragma once

#include <QLocale>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

namespace pellumar::app {

// The three usage cards at the top of the General page (words today, dictations today, the
// current streak), worked out from the usage snapshot: what each shows and says, and the bars of
// its last days. Pure; any thread.
namespace OverviewUsageCards {

// The width from which the usage cards and the model card stand in one row; below it they take
// two rows of two.
inline constexpr double oneRowWidth = 720;

// One day of a sparkline: empty for a day before the calendar begins.
using Series = std::vector<std::optional<double>>;

struct Card {
  QString name;         // "words", "dictations" or "streak"
  QString title;
  QString systemImage;
  QString hue;          // the name of an insights colour of the design system
  QString figure;       // the big number
  QString unit;         // shown dimmed after the number; empty for none
  QString spokenValue;  // what assistive technology reads for the figure
  QString caption;
  Series series;
  friend bool operator==(const Card&, const Card&) = default;
};

bool usesTwoRows(double contentWidth);

// The last `dayCount` values, oldest first, with empty days in front when there are fewer.
Series journalSeries(const std::vector<double>& values, int dayCount);
// Each day of the whole calendar, oldest first: the days in a row with at least one word up to
// and including it; a day without words is 0.
std::vector<double> streakSeries(const std::vector<storage::DailyActivityInsight>& calendar);

// "12 words", "1 word", "3 days" ... in this language: the count texts the cards speak.
QString wordCountText(qint64 count);
QString dictationCountText(qint64 count);
QString dayCountText(qint64 count);
// What is left of `countText` once the digits of `count` are taken out, trimmed of spaces and
// tabs ("days" of "12 days").
QString unitOf(const QString& countText, qint64 count);

Card wordsToday(const storage::LocalInsightsSnapshot& snapshot, int dayCount, const QLocale& locale);
Card dictationsToday(const storage::LocalInsightsSnapshot& snapshot, int dayCount, const QLocale& locale);
Card streak(const storage::LocalInsightsSnapshot& snapshot, int dayCount);
// The three cards in the order the page shows them.
std::vector<Card> cards(const storage::LocalInsightsSnapshot& snapshot, int dayCount, const QLocale& locale);

// The card for the screen: its fields by name, the series as numbers with undefined for an empty day.
QVariantMap toVariant(const Card& card);

}  // namespace OverviewUsageCards

}  // namespace pellumar::app
