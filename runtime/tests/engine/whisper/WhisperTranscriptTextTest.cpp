/*
 * Checks the rules that turn the library's raw times and text into what the user sees, using plain
 * values and no model. Times are shifted and clamped, paragraphs are cleaned one by one and
 * rejoined, and errors map to fixed sentences.
 */
#include "pellumar/runtime/engine/whisper/WhisperTranscriptText.h"

#include <gtest/gtest.h>

#include "pellumar/core/text/TranscriptCleaner.h"
#include "pellumar/core/engine/WhisperTranscriptionError.h"

namespace pellumar {
namespace {

TEST(WhisperTranscriptTextTest, TimesLoseTheLeadInAndNeverGoNegative) {
  // Library times are in hundredths of a second: 30 is 0.3 s, which the 0.5 s lead-in would take
  // to -0.2, so it is held at zero. 250 is 2.5 s and becomes 2.0.
  EXPECT_DOUBLE_EQ(WhisperTranscriptText::secondsFromLibraryTime(30, 0.5), 0.0);
  EXPECT_DOUBLE_EQ(WhisperTranscriptText::secondsFromLibraryTime(50, 0.5), 0.0);
  EXPECT_DOUBLE_EQ(WhisperTranscriptText::secondsFromLibraryTime(250, 0.5), 2.0);
  EXPECT_DOUBLE_EQ(WhisperTranscriptText::secondsFromLibraryTime(250, 0.0), 2.5);
}

TEST(WhisperTranscriptTextTest, ParagraphsAreCollapsedCleanedAndEmptyOnesDropped) {
  const TranscriptCleaner cleaner;
  struct Case {
    const char* raw;
    const char* text;
    // Counts words removed as repetitions. Dropped fillers, bracketed tags and whole discarded
    // paragraphs leave it at 0, as the other cases show.
    long long cut;
  };
  // In the third case "we" said four times loses 3 words and "and then" said four times loses 6,
  // which makes 9. Paragraphs left empty vanish together with their blank line.
  const Case cases[] = {
      {" [BLANK_AUDIO]", "", 0},
      {"Um, first part.\n\n[MUSIC]\n\n uh, second part.", "First part.\n\nSecond part.", 0},
      {"we we we we went home today\n\nand then and then and then and then slept well", "We went home today\n\nAnd then slept well",
       9},
      {"Thanks for watching.\n\nReal words.", "Real words.", 0},
  };
  for (const Case& c : cases) {
    const auto cleaned = WhisperTranscriptText::cleanParagraphs(c.raw, "en", cleaner);
    EXPECT_EQ(cleaned.text, QString::fromUtf8(c.text)) << c.raw;
    EXPECT_EQ(cleaned.wordsCut, c.cut) << c.raw;
  }
}

TEST(WhisperTranscriptTextTest, ErrorTexts) {
  // The two timeout sentences are also expected word for word by the transcriber's deadline test,
  // so a change of wording has to be made in both places.
  const std::pair<WhisperTranscriptionError, const char*> cases[] = {
      {WhisperTranscriptionError::invalidAudio, "The recorded audio could not be decoded."},
      {WhisperTranscriptionError::audioTooLong, "The recording is too long to transcribe in one pass."},
      {WhisperTranscriptionError::modelLoadFailed, "The selected local model could not be loaded."},
      {WhisperTranscriptionError::runtimeFailed, "Local transcription failed."},
      {WhisperTranscriptionError::noSpeech, "No speech detected."},
      {WhisperTranscriptionError::timedOut,
       "Transcription took too long and was stopped. Try a model suited to this language."},
      {WhisperTranscriptionError::timedOutOnBusyMachine, "The computer was too busy; the dictation is kept in Recovery"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(description(error), text);
}

}  // namespace
}  // namespace pellumar
