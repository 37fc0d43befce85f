/*
 * Joins the rule's UUID and the lower-cased source, so sources differing only in case share an id.
 */
#include "pellumar/core/learning/CorrectionSuggestion.h"

namespace pellumar {

QString CorrectionSuggestion::id() const {
  return ruleID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('|') + source.toLower();
}

}  // namespace pellumar
