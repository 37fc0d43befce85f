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
  // Starts playing from the beginning without waiting for the sound service (the caller is the
  // window's thread, and a service that is slow to answer must not hold it). `started` runs once,
  // on the sound service's own thread, with whether the service started the playback: false when
  // it refused or never answered (or at once, inside this call, when it can't even be asked; a
  // player plays once, so a second call is refused so). After a start, `finished` runs once, on
  // that thread, when the sound has played to its end or the service ended the playback; after a
  // refusal it is never called.
  virtual void play(std::function<void(bool started)> started, std::function<void()> finished) = 0;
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
