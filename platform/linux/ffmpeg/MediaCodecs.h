#pragma once

// What the media codecs module (PellumarMediaCodecs, the FFmpeg backend built as a shared module of
// its own) hands the platform library once it is loaded. Only this header is shared by the two:
// it names no FFmpeg type, so that nothing outside the module needs FFmpeg's headers or libraries.
// Both sides are built together, by the same compiler from the same tree; the version catches a
// module left behind by another build.

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/AudioFileStream.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform {

struct MediaCodecs {
  int interfaceVersion;
  // The FFmpeg reader of any audio or video file (libavformat, libavcodec, libswresample).
  std::shared_ptr<const MediaReader> (*mediaReader)();
  // The FFmpeg stream of a file's best audio track.
  Expected<std::unique_ptr<AudioFileStream>, MediaReaderError> (*openAudioFileStream)(const QString& path,
                                                                                      AudioOutputFormat format);
};

inline constexpr int mediaCodecsInterfaceVersion = 1;

// Nothing this program reads needs more decoded samples than this (4 GiB of floats, over 18 hours
// of 16 kHz mono); past it the FFmpeg path refuses a file instead of exhausting memory, and our own
// WAV reader leaves such a file to it.
inline constexpr long long mostDecodedSamples = 1LL << 30;

// The one symbol the module exports: `extern "C" const MediaCodecs* pellumarMediaCodecs()`.
inline constexpr const char* mediaCodecsEntryPoint = "pellumarMediaCodecs";
using MediaCodecsEntry = const MediaCodecs* (*)();

}  // namespace pellumar::platform
