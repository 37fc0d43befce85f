#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pellumar/core/base/Expected.h"

namespace pellumar::parakeetcapi {

// Mono float samples at `sampleRate` as 16 kHz mono float samples, through libswresample (the
// resampler that reads the application's media files). The library is opened on the first call
// that needs it, so a process that only ever hands over 16 kHz audio never maps FFmpeg's libraries.
// The error is the user-facing reason.
Expected<std::vector<float>, std::string> resampleTo16kHz(const float* samples, int32_t count, int32_t sampleRate);

}  // namespace pellumar::parakeetcapi
