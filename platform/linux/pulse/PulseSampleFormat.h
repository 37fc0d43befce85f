#pragma once

#include <pulse/sample.h>

#include "posix/WavFile.h"

namespace pellumar::platform {

// The server's name for the samples of a WAV file, PA_SAMPLE_INVALID for none it plays.
inline pa_sample_format_t sampleFormat(WavFile::Encoding encoding) {
  switch (encoding) {
    case WavFile::Encoding::unsigned8: return PA_SAMPLE_U8;
    case WavFile::Encoding::signed16: return PA_SAMPLE_S16LE;
    case WavFile::Encoding::signed24: return PA_SAMPLE_S24LE;
    case WavFile::Encoding::signed32: return PA_SAMPLE_S32LE;
    case WavFile::Encoding::float32: return PA_SAMPLE_FLOAT32LE;
  }
  return PA_SAMPLE_INVALID;
}

}  // namespace pellumar::platform
