#pragma once

#include <functional>

namespace pellumar {

// How a file transcription gives way to live dictation: it asks, every `pollSeconds`, whether a
// dictation is under way, waits while one is, and abandons the window it is on when one starts.
struct DictationPriority {
  std::function<bool()> isDictating;  // callable from any thread
  double pollSeconds = 0.1;
};

}  // namespace pellumar
