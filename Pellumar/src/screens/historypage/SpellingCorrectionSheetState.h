#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "pellumar/core/learning/CorrectionSuggestion.h"

namespace pellumar::app {

// What the spelling sheet holds for one presentation: the two fields, the suggestions the user
// dismissed and whether the last save failed. A new presentation starts from a new state.
class SpellingCorrectionSheetState {
 public:
  static inline const QString saveFailedMessage = QStringLiteral(
      "This rule could not be saved. Check that the incorrect spelling appears in the transcript and does not already "
      "have a rule.");

  QString source;
  QString replacement;

  // Both fields hold more than white space; the save itself gets them as typed.
  bool canSave() const;
  QList<CorrectionSuggestion> visibleSuggestions(const QList<CorrectionSuggestion>& suggestions) const;
  void dismiss(const CorrectionSuggestion& suggestion) { dismissedSuggestionIDs_.insert(suggestion.id()); }
  // A save answered: a refusal shows the failure line (the sheet stays open); success hides it.
  void saved(bool succeeded) { showsSaveError_ = !succeeded; }
  bool showsSaveError() const { return showsSaveError_; }

 private:
  QSet<QString> dismissedSuggestionIDs_;
  bool showsSaveError_ = false;
};

}  // namespace pellumar::app
