#pragma once

#include <QSet>
#include <QUuid>
#include <optional>

namespace pellumar::app {

// Which history records belong to dictations still under way, shared by the paths that end a
// dictation (completion, failure, retry) and the privacy change that may stop them being stored.
// Main thread only.
struct InFlightHistoryRecords {
  // The record whose recording is being transcribed.
  std::optional<QUuid> transcribingHistoryID;
  // Records begun while history was on whose dictations must not be stored: history was switched
  // off since. An identifier stays until its dictation ends, even when history is switched back on.
  QSet<QUuid> nonPersistentHistoryIDs;

  // Removes the identifier and answers whether it was there.
  bool takeNonPersistent(const QUuid& id) { return nonPersistentHistoryIDs.remove(id); }
  void clearTranscribing(const QUuid& id) {
    if (transcribingHistoryID == id) transcribingHistoryID.reset();
  }
};

}  // namespace pellumar::app
