#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// A timed stretch of a transcript; times are seconds from the start of the audio.
struct TranscriptSegment {
  TranscriptSegment(QString text, double startSeconds, double endSeconds)
      : text(std::move(text)), startSeconds(startSeconds), endSeconds(endSeconds) {}

  QString text;
  double startSeconds;
  double endSeconds;

  friend bool operator==(const TranscriptSegment&, const TranscriptSegment&) = default;
};

}  // namespace pellumar
