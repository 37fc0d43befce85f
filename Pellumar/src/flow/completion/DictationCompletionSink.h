#pragma once

#include <QString>
#include <functional>
#include <QUuid>
#include <optional>

#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/shared/ProcessedTranscription.h"

namespace pellumar::app {

// Where the dictation controller hands a finished dictation: the completion flow owns it from
// there (review or insertion, the history record, the idle reset). Both calls return at once; the
// work runs on the main thread afterwards.
class DictationCompletionSink {
 public:
  virtual ~DictationCompletionSink() = default;

  // `insertionText` is given only when part of the dictation was already inserted while the user
  // spoke: it is the remainder still to insert, already processed, possibly empty. `delivered`
  // (none: nobody waits) runs on the main thread once the flow is done with the dictation: its
  // record written and the insertion it started ended.
  virtual void complete(ProcessedTranscription processed, DictationRecorder::RecordedAudio recordedAudio,
                        std::optional<QUuid> historyID, std::optional<QString> insertionText,
                        bool hasPriorInsertion, ActiveDictationBehavior behavior,
                        std::function<void()> delivered) = 0;

  // A recording whose decode failed: the failure is shown and its audio kept as recovery audio
  // when the history preferences say so.
  virtual void handleTranscriptionFailure(QString message, DictationRecorder::RecordedAudio recordedAudio,
                                          std::optional<QUuid> historyID) = 0;
};

}  // namespace pellumar::app
