#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/learning/CorrectionUsage.h"

namespace pellumar {

// A text after the correction rules ran over it, with one usage per rule that replaced something.
struct CorrectionApplication {
  QString text;
  std::vector<CorrectionUsage> usages;

  // All replacements made, 0 without usages.
  qint64 correctionCount() const {
    qint64 total = 0;
    for (const CorrectionUsage& usage : usages) total += usage.count;
    return total;
  }

  friend bool operator==(const CorrectionApplication&, const CorrectionApplication&) = default;
};

}  // namespace pellumar
