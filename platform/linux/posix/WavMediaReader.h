#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/AudioFileStream.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform {

// Our own reading of the WAV files our recorders write (WavSampleReader says which files those
// are): the same result as the FFmpeg path, without loading it. Nothing when the file is FFmpeg's.
std::optional<Expected<DecodedAudio, MediaReaderError>> readWavAudio(const QString& path, AudioOutputFormat format);
std::optional<Expected<std::unique_ptr<AudioFileStream>, MediaReaderError>> openWavAudioFileStream(
    const QString& path, AudioOutputFormat format);

}  // namespace pellumar::platform
