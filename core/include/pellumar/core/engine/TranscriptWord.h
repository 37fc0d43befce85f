#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// One timed word of a transcript; times are seconds from the start of the audio.
struct TranscriptWord {
  TranscriptWord(QString text, double startSeconds, double endSeconds, double confidence)
      : text(std::move(text)), startSeconds(startSeconds), endSeconds(endSeconds), confidence(confidence) {}

  QString text;
  double startSeconds;
  double endSeconds;
  double confidence;  // the engine's own confidence in the word

  friend bool operator==(const TranscriptWord&, const TranscriptWord&) = default;
};

}  // namespace pellumar
