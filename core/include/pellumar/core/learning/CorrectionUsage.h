#pragma once

#include <QUuid>

namespace pellumar {

// How many replacements one rule made in one application of the rules.
struct CorrectionUsage {
  QUuid ruleID;
  qint64 count = 0;

  friend bool operator==(const CorrectionUsage&, const CorrectionUsage&) = default;
};

}  // namespace pellumar
