#pragma once

#include "pellumar/core/text/cleanup/FillerEdit.h"

namespace pellumar::EnglishCleanupRules::detail {

// The fillers inside a sentence, from position `start` on, and a dangling final "so". Appends the
// kept words to `result.output` and the removals to `result.deleted`; answers whether it removed
// anything. `keepFirst` keeps the word at `start` as it is: an opening filler held back so that
// the sentence keeps two words («um okay»).
bool removeInnerFillers(const QStringList& words, qsizetype start, bool keepFirst, FillerEditResult& result);

}  // namespace pellumar::EnglishCleanupRules::detail
