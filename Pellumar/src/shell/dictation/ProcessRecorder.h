#pragma once

#include <memory>

#include "flow/dictation/recording/DictationRecorder.h"

namespace pellumar::app {

// The recorder of this computer: the sound server's capture behind the main-thread recorder, or,
// when no sound server can be reached, one that can't capture (a start then says the
// microphone is unavailable).
std::unique_ptr<DictationRecorder> makeProcessRecorder();

}  // namespace pellumar::app
