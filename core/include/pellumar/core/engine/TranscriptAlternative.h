#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// Another reading of a whole transcript, as the engine scored it.
struct TranscriptAlternative {
  TranscriptAlternative(QString text, double score, double normalizedScore)
      : text(std::move(text)), score(score), normalizedScore(normalizedScore) {}

  QString text;
  double score;
  // Normalised by the engine so that readings of different length compare.
  double normalizedScore;

  friend bool operator==(const TranscriptAlternative&, const TranscriptAlternative&) = default;
};

}  // namespace pellumar
