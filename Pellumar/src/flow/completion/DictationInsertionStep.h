#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::app {

// What one insertion of a dictation's text needs: the text, its history record and whether that
// record is kept, the failure of the transcript's store (shown once the text is out), and the
// application that had the focus when the dictation began.
struct InsertionRequest {
  QString text;
  std::optional<QUuid> historyID;
  bool shouldPersist = false;
  std::optional<storage::VaultError> historySaveError;
  std::optional<qint64> insertionTarget;
  std::shared_ptr<DictationPerformanceTrace> performanceTrace;
};

// Puts a finished text into the target application, or on the pasteboard with a notice. From the
// call on it owns the phase, the record's insertion outcome and the return to idle; `done` runs
// on the main thread once it has finished.
class DictationInsertionStep {
 public:
  virtual ~DictationInsertionStep() = default;
  virtual void pasteTranscript(InsertionRequest request, std::function<void()> done) = 0;
};

}  // namespace pellumar::app
