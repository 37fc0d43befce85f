#pragma once

// The two readers of the FFmpeg backend, as the module's entry point hands them out.

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/AudioFileStream.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform::ffmpeg {

std::shared_ptr<const MediaReader> mediaReader();
Expected<std::unique_ptr<AudioFileStream>, MediaReaderError> openAudioFileStream(const QString& path,
                                                                                 AudioOutputFormat format);

}  // namespace pellumar::platform::ffmpeg
