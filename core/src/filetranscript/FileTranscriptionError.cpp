/*
 * Gives each kind of transcription failure the sentence shown to the user, with the payload filled
 * in where the sentence names a file or an engine.
 */
#include "pellumar/core/filetranscript/FileTranscriptionError.h"

#include <QCoreApplication>

namespace pellumar {

QString FileTranscriptionError::errorDescription() const {
  switch (kind_) {
    case Kind::unsupportedFile:
      return payload_ + QStringLiteral(" is not a recording Pellumar can open. ") +
             QStringLiteral("Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV.");
    case Kind::noAudioTrack:
      // The name is put in after the translation is looked up, so the lookup text is the same for
      // each file and a translation can place %1 where its grammar needs it.
      return QCoreApplication::translate("FileTranscriptionError", "%1 has no sound to transcribe.").arg(payload_);
    case Kind::unreadableAudio:
      return QCoreApplication::translate("FileTranscriptionError", "Pellumar could not read the sound in %1.")
          .arg(payload_);
    case Kind::cloudEngineNotAllowed:
      // The payload names an engine here, not a recording.
      return QCoreApplication::translate("FileTranscriptionError",
                                         "%1 sends audio off this computer. Choose an on-device model for recordings.")
          .arg(payload_);
    case Kind::noSpeech:
      return QCoreApplication::translate("FileTranscriptionError", "No speech was found in this recording.");
    case Kind::invalidResumeCheckpoint:
      // The adjacent literals form one string, and that whole string is the lookup key: after a
      // change of wording here, existing translations no longer match.
      return QCoreApplication::translate("FileTranscriptionError",
                                         "The saved progress of this transcription is damaged. Transcribe the recording "
                                         "again from the start.");
    case Kind::resumePositionExceedsRecording:
      return QCoreApplication::translate("FileTranscriptionError",
                                         "The saved progress of this transcription reaches past the end of the "
                                         "recording. Transcribe the recording again from the start.");
  }
  // Reached only if the kind is none of those listed. Without a default case, a compiler can warn
  // when a new kind has no sentence.
  return {};
}

}  // namespace pellumar
