/*
 * Limits text to a number of graphemes, so that a character made of several code points is counted
 * and cut as one.
 */
#include "pellumar/core/design/GraphemeLimiter.h"

#include <algorithm>

#include "base/Graphemes.h"

namespace pellumar {

GraphemeLimiter::GraphemeLimiter(qsizetype maxLength) : maxLength_(std::max<qsizetype>(0, maxLength)) {}

QString GraphemeLimiter::apply(const QString& value) {
  // The first value passes whole, even over the limit; cutting starts with the second call.
  if (!shown_) {
    shown_ = true;
    return value;
  }
  if (graphemes::count(value) <= maxLength_) return value;
  return graphemes::leading(value, maxLength_);
}

QString GraphemeLimiter::counterText(const QString& value) const {
  return QStringLiteral("%1/%2").arg(characterCount(value)).arg(maxLength_);
}

// Warns on reaching the limit, not only beyond it.
bool GraphemeLimiter::counterWarns(const QString& value) const { return characterCount(value) >= maxLength_; }

qsizetype GraphemeLimiter::characterCount(const QString& value) { return graphemes::count(value); }

}  // namespace pellumar
