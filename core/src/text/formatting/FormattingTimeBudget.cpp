/*
 * Allows 1.5 seconds plus 0.025 per word, capped at 6: 100 words get 4 seconds.
 */
#include "pellumar/core/text/formatting/FormattingTimeBudget.h"

#include <algorithm>

#include "text/formatting/SpacingText.h"

namespace pellumar::FormattingTimeBudget {

double seconds(const QString& text) {
  return std::min(6.0, 1.5 + 0.025 * static_cast<double>(spacing::wordCount(text)));
}

}  // namespace pellumar::FormattingTimeBudget
