/*
 * Keeps terms case-folded so that lookups ignore case; empty terms are not stored and an empty
 * word never matches.
 */
#include "pellumar/core/text/formatting/ProtectedTermSet.h"

namespace pellumar {

ProtectedTermSet::ProtectedTermSet(const QStringList& terms) {
  for (const QString& term : terms) {
    if (!term.isEmpty()) folded_.insert(term.toCaseFolded());
  }
}

bool ProtectedTermSet::contains(const QString& word) const { return !word.isEmpty() && folded_.contains(word.toCaseFolded()); }

}  // namespace pellumar
