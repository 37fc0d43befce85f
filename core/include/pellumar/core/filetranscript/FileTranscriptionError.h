#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// The failures of file transcription itself, each with one user-facing message. Other failures
// (an engine's, the file system's, cancellation) keep their own types.
class FileTranscriptionError {
 public:
  enum class Kind {
    unsupportedFile,        // the extension is not one of the supported recordings
    noAudioTrack,           // the file holds no sound track
    unreadableAudio,        // the sound cannot be read or decoded
    cloudEngineNotAllowed,  // the chosen engine would send the audio away
    noSpeech,               // the whole run produced no text
    invalidResumeCheckpoint,         // the saved progress to resume from does not hold together
    resumePositionExceedsRecording,  // the saved progress lies past the end of the recording
  };

  static FileTranscriptionError unsupportedFile(QString fileName) { return {Kind::unsupportedFile, std::move(fileName)}; }
  static FileTranscriptionError noAudioTrack(QString fileName) { return {Kind::noAudioTrack, std::move(fileName)}; }
  static FileTranscriptionError unreadableAudio(QString fileName) { return {Kind::unreadableAudio, std::move(fileName)}; }
  static FileTranscriptionError cloudEngineNotAllowed(QString engineName) {
    return {Kind::cloudEngineNotAllowed, std::move(engineName)};
  }
  static FileTranscriptionError noSpeech() { return {Kind::noSpeech, {}}; }
  static FileTranscriptionError invalidResumeCheckpoint() { return {Kind::invalidResumeCheckpoint, {}}; }
  static FileTranscriptionError resumePositionExceedsRecording() { return {Kind::resumePositionExceedsRecording, {}}; }

  Kind kind() const { return kind_; }
  // The file's name, or the engine's name for `cloudEngineNotAllowed`; empty for the others.
  const QString& payload() const { return payload_; }
  // The message for the user, in the current locale (the unsupported-file message is composed
  // as it is, without a lookup).
  QString errorDescription() const;

  friend bool operator==(const FileTranscriptionError&, const FileTranscriptionError&) = default;

 private:
  FileTranscriptionError(Kind kind, QString payload) : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  QString payload_;
};

}  // namespace pellumar
