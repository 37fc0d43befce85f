#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "screens/insightspage/InsightsDeltaPill.h"
#include "screens/insightspage/InsightsFormats.h"
#include "screens/insightspage/InsightsRecap.h"
#include "screens/insightspage/InsightsSparkline.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The four metric cards of the Insights page (words, time saved, speed, dictations) for the
// report on screen: each card's figure, spoken value, change or caption and trend. Pure.
namespace InsightsMetricCards {

// One row of four cards from this width, else two rows of two.
inline constexpr double oneRowWidth = 720;

struct Card {
  QString name;         // "words", "timeSaved", "speed" or "dictations"
  QString title;
  QString systemImage;
  QString hue;          // the name of an insights colour of the design system
  InsightsFormats::Figure value;
  QString spokenValue;
  std::optional<InsightsRecap::Change> change;
  QString caption;
  InsightsSparkline::Values series;
  bool joinsGaps = false;

  // What the line under the figure holds: the pill when the change has a percent that is not 0
  // (or none, a rise from zero), "No change …" for exactly 0, else the caption.
  enum class ChangeLine { caption, pill, noChange };
  ChangeLine changeLine() const;
  // "No change vs previous 7 days", or the caption.
  QString changeLineText() const;
  // The change as it is spoken ("up 12 percent vs previous 7 days"), or the caption.
  QString spokenChange() const;
  // The card's accessible value: the spoken value and the spoken change.
  QString accessibleValue() const;
  // The pill's look; falling is never good for these four figures.
  InsightsDeltaPill::Look pill() const;
};

// "Your first %lld days", "Nothing to compare in the previous %lld days" or "Across saved history".
QString rangeCaption(const storage::InsightsReport& report);
// The bucket values of a metric, oldest first.
InsightsSparkline::Values series(const storage::InsightsReport& report, storage::InsightsMetric metric);

Card wordsCard(const storage::InsightsReport& report, const QLocale& locale);
Card timeSavedCard(const storage::InsightsReport& report, const QLocale& locale);
Card speedCard(const storage::InsightsReport& report, const QLocale& locale);
Card dictationsCard(const storage::InsightsReport& report, const QLocale& locale);
// In the order the page shows them.
std::vector<Card> cards(const storage::InsightsReport& report, const QLocale& locale);

}  // namespace InsightsMetricCards

}  // namespace pellumar::app
