#pragma once

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/AudioCapture.h"
#include "pellumar/platform/audio/MicrophoneCatalog.h"

#include <QString>
#include <memory>

namespace pellumar {

// Capture and the microphone catalogue over one connection to the PulseAudio server (PipeWire
// serves the same protocol), run by libpulse's threaded main loop.
struct PulseAudioCaptureServices {
  std::unique_ptr<AudioCapture> capture;
  std::unique_ptr<MicrophoneCatalog> catalog;
};

// Connects to the server of the session, or to `server` (for example "unix:/run/user/1000/pulse/native").
// Fails with a user-facing message when no sound server can be reached. Once connected, the
// services connect again by themselves when the server goes away and comes back.
Expected<PulseAudioCaptureServices, AudioCaptureError> connectPulseAudioCapture(const QString& server = {});

// The same services for the whole run, made whether or not a server answers now: while none does,
// the catalogue lists nothing and a session fails to open with the no-server error; a server that
// starts later or comes back is used again (the catalogue's change notice tells of it).
PulseAudioCaptureServices lastingPulseAudioCapture(const QString& server = {});

}  // namespace pellumar
