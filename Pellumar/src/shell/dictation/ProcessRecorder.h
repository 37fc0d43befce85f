#pragma once

#include <memory>

#include "flow/dictation/recording/DictationRecorder.h"

namespace pellumar::app {

// The recorder of this computer: the sound server's capture behind the main-thread recorder. While
// no sound server can be reached it can't capture (a start then says the microphone is
// unavailable); a server that starts later or comes back is used again.
std::unique_ptr<DictationRecorder> makeProcessRecorder();

}  // namespace pellumar::app
