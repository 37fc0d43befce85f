#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/SoundPlayer.h"

namespace pellumar::platform {

// The sound player on the PulseAudio server of the session (PipeWire serves the same protocol):
// each sound is uploaded once into the server's sample cache and played from there, so a cue
// starts without delay. System sounds are the WAV files "<name>.wav" in `systemSoundsFolder`.
// Fails when no sound server can be reached; the caller then runs without sounds.
Expected<std::shared_ptr<SoundPlayer>, SoundPlayerError> createPulseSoundPlayer(const QString& systemSoundsFolder);
// The same player whether or not a server answers now: with none, each upload and cue looks for
// one again (at once, off the caller's thread), so a sound server that starts after the
// application, or only comes back later, is used without a restart.
std::shared_ptr<SoundPlayer> createLastingPulseSoundPlayer(const QString& systemSoundsFolder);

}  // namespace pellumar::platform
