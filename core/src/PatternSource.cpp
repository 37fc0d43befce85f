/*
 * Compiles a rule pattern with ICU and hands it out in shared ownership, turning any ICU failure
 * into null.
 */
#include "PatternSource.h"

namespace pellumar::detail {

std::shared_ptr<const icu::RegexPattern> rulePattern(const QString& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::shared_ptr<const icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icuView(pattern), 0, parseError, status));
  if (U_FAILURE(status)) return nullptr;
  return compiled;
}

}  // namespace pellumar::detail
