#pragma once

#include <QUuid>
#include <optional>

namespace pellumar::app {

// Which saved transcript the Transcribe page shows. The newest transcript takes the selection
// whenever the front of the history changes to another entry (a job finished, the history loaded,
// the newest entry went), whatever the user had chosen; otherwise the user's choice stands until
// the transcript it names is removed.
class TranscriptSelection {
 public:
  const std::optional<QUuid>& selected() const { return selected_; }

  // The page came on screen with the history's newest entry (none when it is empty).
  void appeared(const std::optional<QUuid>& newest);
  // The history changed; its newest entry is now `newest`. Answers whether the selection moved.
  bool historyChanged(const std::optional<QUuid>& newest);
  // The user chose a transcript (a history row, or "View" on a finished job).
  void select(const QUuid& id) { selected_ = id; }
  // The user removed a transcript from the history: a selection of it is cleared.
  void removed(const QUuid& id);

 private:
  std::optional<QUuid> selected_;
  std::optional<QUuid> newest_;
};

}  // namespace pellumar::app
