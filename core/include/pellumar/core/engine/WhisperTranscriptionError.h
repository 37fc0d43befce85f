#pragma once

#include <QString>

namespace pellumar {

// Why a Whisper decode gave no transcript. Callers compare against these cases: file
// transcription, for one, skips a window that ended in `noSpeech`.
enum class WhisperTranscriptionError {
  invalidAudio,
  audioTooLong,
  modelLoadFailed,
  runtimeFailed,
  noSpeech,
  timedOut,
  // Stopped at its deadline while the machine had no processor to spare.
  timedOutOnBusyMachine,
};

QString description(WhisperTranscriptionError error);

}  // namespace pellumar
