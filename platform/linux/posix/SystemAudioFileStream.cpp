/*
 * Opens an audio file as a stream, trying the WAV reader before the codecs module is asked for.
 */
#include "pellumar/platform/audio/AudioFileStream.h"

#include "posix/MediaCodecsLoader.h"
#include "posix/WavMediaReader.h"

namespace pellumar::platform {

Expected<std::unique_ptr<AudioFileStream>, MediaReaderError> openAudioFileStream(const QString& path,
                                                                                 AudioOutputFormat format) {
  // An engaged optional may hold an error; that too is returned, without trying the codecs.
  if (auto own = openWavAudioFileStream(path, format)) return std::move(*own);
  const auto codecs = mediaCodecs();
  if (!codecs) return unexpected(codecs.error());
  return (*codecs)->openAudioFileStream(path, format);
}

}  // namespace pellumar::platform
