#pragma once

#include <memory>

#include "flow/dictation/recording/DictationRecorder.h"
#include "pellumar/core/audio/AudioInputAssessment.h"

namespace pellumar::app {

// A recorder of the microphone check's own, apart from the one dictation uses, with the input
// assessment the check compares its two stages by.
class MicrophoneCheckRecorder {
 public:
  virtual ~MicrophoneCheckRecorder() = default;
  virtual DictationRecorder& recorder() = 0;
  // Read under the recorder's sample lock.
  virtual AudioInputAssessment inputAssessment() = 0;
  // Starts a new assessment; returns once the capture queue has done it.
  virtual void resetInputAssessment() = 0;
};

// A fresh connection to the sound server with a recorder over it; nothing when no server answers.
std::unique_ptr<MicrophoneCheckRecorder> makeSoundServerCheckRecorder();

}  // namespace pellumar::app
