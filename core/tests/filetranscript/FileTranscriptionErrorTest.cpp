/*
 * Checks the message, kind and equality of file transcription errors. Each error is made by a
 * named factory function, some of which take a file or engine name that goes into the message. The
 * messages are shown to people, so most are compared word for word, while the two resume errors
 * are checked for the advice they give.
 */
#include "pellumar/core/filetranscript/FileTranscriptionError.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(FileTranscriptionErrorTest, EachCaseHasItsExactMessage) {
  struct Case {
    FileTranscriptionError error;
    const char* message;
  };
  // The name goes into the sentence unchanged. An empty one leaves the leading space in place, as
  // the third case shows, so callers should pass a real name.
  const Case cases[] = {
      {FileTranscriptionError::unsupportedFile(QStringLiteral("talk.ogg")),
       "talk.ogg is not a recording Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV."},
      {FileTranscriptionError::noAudioTrack(QStringLiteral("clip.mp4")), "clip.mp4 has no sound to transcribe."},
      {FileTranscriptionError::noAudioTrack(QString()), " has no sound to transcribe."},
      {FileTranscriptionError::unreadableAudio(QStringLiteral("lecture.m4a")),
       "Pellumar could not read the sound in lecture.m4a."},
      {FileTranscriptionError::cloudEngineNotAllowed(QStringLiteral("Cloud Voice")),
       "Cloud Voice sends audio off this computer. Choose an on-device model for recordings."},
      {FileTranscriptionError::noSpeech(), "No speech was found in this recording."},
  };
  // Converting to std::string lets a failed comparison print readable text.
  for (const auto& c : cases) EXPECT_EQ(c.error.errorDescription().toStdString(), c.message);
}

// A checkpoint that cannot be resumed used to be reported as unreadable sound "in Invalid resume
// checkpoint": each reason now has its own case and a message that tells what to do.
TEST(FileTranscriptionErrorTest, ResumeFailuresAreNotReportedAsUnreadableSound) {
  // Both resume errors must pass the same three checks: a kind of their own, no talk of unreadable
  // sound, and the advice to start again.
  for (const auto& error :
       {FileTranscriptionError::invalidResumeCheckpoint(), FileTranscriptionError::resumePositionExceedsRecording()}) {
    const QString message = error.errorDescription();
    EXPECT_NE(error.kind(), FileTranscriptionError::Kind::unreadableAudio);
    EXPECT_FALSE(message.contains(QStringLiteral("could not read the sound"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Transcribe the recording again"))) << message.toStdString();
  }
  // The two causes need different wording, or a user could not tell a damaged checkpoint from one
  // that reaches past the recording.
  EXPECT_NE(FileTranscriptionError::invalidResumeCheckpoint().errorDescription(),
            FileTranscriptionError::resumePositionExceedsRecording().errorDescription());
}

TEST(FileTranscriptionErrorTest, ErrorsAreEqualByCaseAndPayload) {
  const auto a = FileTranscriptionError::unsupportedFile(QStringLiteral("a.ogg"));
  EXPECT_EQ(a, FileTranscriptionError::unsupportedFile(QStringLiteral("a.ogg")));
  // The payload is the same here and the case differs; on the next line it is the other way round.
  // Equality has to look at both.
  EXPECT_NE(a, FileTranscriptionError::noAudioTrack(QStringLiteral("a.ogg")));
  EXPECT_NE(a, FileTranscriptionError::unsupportedFile(QStringLiteral("b.ogg")));
  EXPECT_EQ(FileTranscriptionError::noSpeech(), FileTranscriptionError::noSpeech());
  // Neither of these errors carries a name, so the case alone must tell them apart.
  EXPECT_NE(FileTranscriptionError::noSpeech(), FileTranscriptionError::invalidResumeCheckpoint());
}

}  // namespace
}  // namespace pellumar
