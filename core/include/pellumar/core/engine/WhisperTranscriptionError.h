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
};

QString description(WhisperTranscriptionError error);

}  // namespace pellumar
