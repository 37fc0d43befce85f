#include "screens/transcribepage/TranscriptSelection.h"

namespace pellumar::app {

void TranscriptSelection::appeared(const std::optional<QUuid>& newest) {
  if (!selected_) selected_ = newest;
  newest_ = newest;
}

bool TranscriptSelection::historyChanged(const std::optional<QUuid>& newest) {
  if (newest == newest_) return false;
  newest_ = newest;
  // An emptied history leaves the selection as it was: it names nothing and shows no card.
  if (!newest || selected_ == newest) return false;
  selected_ = newest;
  return true;
}

void TranscriptSelection::removed(const QUuid& id) {
  if (selected_ == id) selected_.reset();
}

}  // namespace pellumar::app
