/*
 * Decides whether the sheet can save and which suggestions it still shows; dismissal goes by id,
 * so a dismissed suggestion stays hidden when the list is passed again.
 */
#include "screens/historypage/SpellingCorrectionSheetState.h"

namespace pellumar::app {

bool SpellingCorrectionSheetState::canSave() const {
  return !source.trimmed().isEmpty() && !replacement.trimmed().isEmpty();
}

QList<CorrectionSuggestion> SpellingCorrectionSheetState::visibleSuggestions(
    const QList<CorrectionSuggestion>& suggestions) const {
  QList<CorrectionSuggestion> visible;
  for (const auto& suggestion : suggestions)
    if (!dismissedSuggestionIDs_.contains(suggestion.id())) visible.append(suggestion);
  return visible;
}

}  // namespace pellumar::app
