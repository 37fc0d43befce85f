/*
 * Turns a transcription error into its message text, partly through Qt's translation lookup.
 */
#include "pellumar/core/engine/WhisperTranscriptionError.h"

#include <QCoreApplication>

namespace pellumar {

QString description(WhisperTranscriptionError error) {
  switch (error) {
    case WhisperTranscriptionError::invalidAudio:
      // Translations are found by the context "WhisperTranscriber" together with the exact English
      // text, so changing either one loses the translated message.
      return QCoreApplication::translate("WhisperTranscriber", "The recorded audio could not be decoded.");
    case WhisperTranscriptionError::audioTooLong:
      return QStringLiteral("The recording is too long to transcribe in one pass.");
    case WhisperTranscriptionError::modelLoadFailed:
      return QCoreApplication::translate("WhisperTranscriber", "The selected local model could not be loaded.");
    case WhisperTranscriptionError::runtimeFailed:
      return QCoreApplication::translate("WhisperTranscriber", "Local transcription failed.");
    case WhisperTranscriptionError::noSpeech:
      return QCoreApplication::translate("WhisperTranscriber", "No speech detected.");
    case WhisperTranscriptionError::timedOut:
      return QStringLiteral("Transcription took too long and was stopped. Try a model suited to this language.");
    case WhisperTranscriptionError::timedOutOnBusyMachine:
      return QStringLiteral("The computer was too busy; the dictation is kept in Recovery");
  }
  // Reached only by a value outside the listed cases. Without a default branch the compiler can
  // warn when a new error has no message.
  return {};
}

}  // namespace pellumar
