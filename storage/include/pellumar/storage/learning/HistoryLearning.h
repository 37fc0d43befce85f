#pragma once

#include <QList>

#include "pellumar/core/learning/LearnedFix.h"
#include "pellumar/core/learning/LearnedTerm.h"

namespace pellumar::storage {

// What one run of learning from the history found: every distinctive term, and the spelling
// fixes that were new to the store.
struct HistoryLearning {
  QList<LearnedTerm> terms;
  QList<LearnedFix> addedFixes;

  friend bool operator==(const HistoryLearning&, const HistoryLearning&) = default;
};

}  // namespace pellumar::storage
