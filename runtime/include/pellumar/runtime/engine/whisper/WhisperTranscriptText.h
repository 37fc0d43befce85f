#pragma once

#include <QString>

namespace pellumar {

class TranscriptCleaner;

// The text steps of a Whisper decode that need nothing but strings and times.
namespace WhisperTranscriptText {

// A library time (hundredths of a second from the start of the padded samples) as seconds from
// the start of the recording: the lead-in is taken off, and a time inside it becomes 0.
double secondsFromLibraryTime(long long hundredths, double leadInSeconds);

struct CleanedText {
  QString text;
  long long wordsCut = 0;
};

// Each "\n\n" paragraph has its runaway repetitions collapsed, then is cleaned for the dictation's
// language; paragraphs that clean to nothing are dropped and the rest joined with "\n\n".
CleanedText cleanParagraphs(const QString& text, const QString& languageCode, const TranscriptCleaner& cleaner);

}  // namespace WhisperTranscriptText

}  // namespace pellumar
