#pragma once

#include <QUuid>
#include <optional>

#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/recording/DictationRecorder.h"

namespace pellumar::app {

// A stopped recording handed on to be decoded and delivered.
struct FinishedRecording {
  std::optional<DictationRecorder::RecordedAudio> audio;
  std::optional<QUuid> historyID;
  // The copy taken when the stop was asked for.
  ActiveDictationBehavior behavior;
};

// Decodes and delivers a stopped recording. From the hand-over on it owns the rest of the
// dictation: the phase, the stopping flag and the history record.
class DictationFinisher {
 public:
  virtual ~DictationFinisher() = default;
  virtual void finish(FinishedRecording recording) = 0;
};

}  // namespace pellumar::app
