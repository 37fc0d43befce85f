#pragma once

#include <QJsonValue>
#include <QString>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/runtime/engine/parakeet/ParakeetError.h"

namespace pellumar {

// A transcript as the Parakeet library answered it: its text untouched and its timed words in the
// library's order. Values of this type that leave the context have passed validate(), so that no
// engine above ever sees a word without text, with times out of order or a confidence outside 0…1.
struct ParakeetDecodedTranscript {
  struct Word {
    QString w;     // exactly as received, untrimmed
    double start;  // seconds
    double end;    // seconds
    double conf;   // 0 to 1

    friend bool operator==(const Word&, const Word&) = default;
  };

  QString text;
  std::vector<Word> words;

  // The words as the application's own timed words, one for one and in order.
  std::vector<TranscriptWord> transcriptWords() const;

  // Reads a transcript object {"text": string, "words": [{"w", "start", "end", "conf"}]}; other
  // keys are ignored. A word whose text is only white space is dropped here, before validation.
  // An answer of another shape fails as ParakeetError::malformedAnswer with the reader's message.
  static Expected<ParakeetDecodedTranscript, ParakeetError> fromJson(const QJsonValue& value);

  // Every word has text, finite times with 0 <= start <= end, and a finite confidence in 0…1;
  // otherwise "Invalid word metadata" for the transcript as a whole.
  Status<ParakeetError> validate() const;

  friend bool operator==(const ParakeetDecodedTranscript&, const ParakeetDecodedTranscript&) = default;
};

}  // namespace pellumar
