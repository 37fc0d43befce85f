#pragma once

#include <stop_token>

namespace pellumar::TidewrightAudio {

// Carries a cancellation request from the caller's task to the work queued for it. Once set it
// stays set; reading it is safe from any thread.
using CancellationSignal = std::stop_token;

// The options of one runtime call.
struct RuntimeRequest {
  bool includeCtcLogProbabilities = false;
  CancellationSignal cancellation;
};

}  // namespace pellumar::TidewrightAudio
