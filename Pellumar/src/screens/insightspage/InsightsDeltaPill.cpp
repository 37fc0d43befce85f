/*
 * Picks the arrow from the direction of a change and the colour from whether that direction is
 * welcome.
 */
#include "screens/insightspage/InsightsDeltaPill.h"

#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsDeltaPill {

bool rising(std::optional<qint64> percent) { return !percent || *percent > 0; }

Look look(std::optional<qint64> percent, bool fallingIsGood) {
  const bool up = rising(percent);
  // With fallingIsGood, a rise of 20 gives the "down" hue beside an upward arrow, and a fall of 20
  // the reverse.
  const bool good = percent ? up != fallingIsGood : !fallingIsGood;
  QString text = percent ? InsightsTexts::fill("%lld%%", {QString::number(*percent < 0 ? -*percent : *percent)})
                         : InsightsTexts::text("from 0");
  return {good ? QStringLiteral("up") : QStringLiteral("down"),
          up ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.right"), std::move(text)};
}

}  // namespace pellumar::app::InsightsDeltaPill
