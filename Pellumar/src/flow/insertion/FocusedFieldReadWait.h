#pragma once

#include <functional>

#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/controller/DictationController.h"

namespace pellumar::app::FocusedFieldReadWait {

// How long the end of a dictation waits for the focused field before decoding.
inline constexpr double finishTimeoutSeconds = 0.8;

// Calls `done` on the main thread once the controller's pending field read is over, or once
// `timeoutSeconds` have passed; a read that misses the wait is dropped with the context gathering
// after it, so the dictation goes on as it was.
void wait(DictationController& controller, DictationClock& clock, double timeoutSeconds, std::function<void()> done);

}  // namespace pellumar::app::FocusedFieldReadWait
