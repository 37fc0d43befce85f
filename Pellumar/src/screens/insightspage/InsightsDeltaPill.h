#pragma once

#include <QString>
#include <optional>

namespace pellumar::app {

// The change pill of a card: an arrow and a percentage, coloured by whether the change is good,
// not by its direction. Pure.
namespace InsightsDeltaPill {

struct Look {
  // "up" or "down": the name of the insights colour of the design system.
  QString hue;
  // "arrow.up.right" or "arrow.down.right".
  QString symbol;
  // "12%" (the magnitude), or "from 0" without a percentage.
  QString text;
  friend bool operator==(const Look&, const Look&) = default;
};

// A percentage of exactly 0 counts as falling; no percentage (up from zero) as rising.
bool rising(std::optional<qint64> percent);
Look look(std::optional<qint64> percent, bool fallingIsGood);

}  // namespace InsightsDeltaPill

}  // namespace pellumar::app
