// The entry point of the media codecs module: the platform library finds it with dlsym the first
// time a file needs FFmpeg. The only symbol the module exports.

#include "ffmpeg/FfmpegReaders.h"
#include "ffmpeg/MediaCodecs.h"

extern "C" __attribute__((visibility("default"))) const pellumar::platform::MediaCodecs* pellumarMediaCodecs() {
  static const pellumar::platform::MediaCodecs codecs{
      pellumar::platform::mediaCodecsInterfaceVersion,
      &pellumar::platform::ffmpeg::mediaReader,
      &pellumar::platform::ffmpeg::openAudioFileStream,
  };
  return &codecs;
}
