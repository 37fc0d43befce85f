#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <utility>

namespace pellumar {

// One reading of a recording from an engine's n-best list, as its runtime reports it.
struct RecognitionAlternative {
  RecognitionAlternative(QString text, double score, double normalizedScore)
      : text(std::move(text)), score(score), normalizedScore(normalizedScore) {}

  QString text;
  double score;            // the engine's raw score
  double normalizedScore;  // comparable between readings; the selector compares this one

  // The exchanged form: exactly the keys "text", "score" and "normalized_score".
  QJsonObject toJson() const;
  // All three keys required, with a text and two numbers; nothing otherwise.
  static std::optional<RecognitionAlternative> fromJson(const QJsonValue& value);

  friend bool operator==(const RecognitionAlternative&, const RecognitionAlternative&) = default;
};

}  // namespace pellumar
