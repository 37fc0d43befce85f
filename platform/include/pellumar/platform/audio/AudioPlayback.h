#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// One sound held in memory, ready to play once. Destroying it ends its playback at once; after
// that its finish is never reported.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  // Starts playing from the beginning. `finished` runs once, on the sound service's own thread,
  // when the sound has played to its end or the service ended the playback. False when the
  // sound service refuses to start it; `finished` is then never called.
  virtual bool play(std::function<void()> finished) = 0;
};

// Plays whole recordings kept in memory: nothing is written to disk to play them.
class AudioPlayback {
 public:
  virtual ~AudioPlayback() = default;
  // A player over the bytes of a WAV file; fails, in words for the user, when they are not a
  // WAV file it can play.
  virtual Expected<std::unique_ptr<AudioPlayer>, QString> makePlayer(QByteArray wav) = 0;
};

// Playback streams on the PulseAudio server of the session (PipeWire serves the same protocol),
// one stream per recording, each connected when it starts.
std::unique_ptr<AudioPlayback> createPulseAudioPlayback();

}  // namespace pellumar::platform
