/*
 * Writes a colour as upper-case hex, with the opacity after a slash when it is below 1.
 */
#include "pellumar/core/design/VornColor.h"

#include <cmath>

namespace pellumar {

namespace {
// Rounds to nearest: 0.5 gives 127.5, then 128, shown as 80.
int toByte(double component) { return static_cast<int>(std::lround(component * 255.0)); }
}  // namespace

QString VornColor::toString() const {
  QString text = QStringLiteral("#%1%2%3")
                     .arg(toByte(red), 2, 16, QLatin1Char('0'))
                     .arg(toByte(green), 2, 16, QLatin1Char('0'))
                     .arg(toByte(blue), 2, 16, QLatin1Char('0'))
                     .toUpper();
  if (opacity < 1) text += QLatin1Char('/') + QString::number(opacity);
  return text;
}

}  // namespace pellumar
