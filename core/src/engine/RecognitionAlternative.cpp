/*
 * Writes a recognition alternative to JSON and reads it back under the same three keys, which must
 * stay equal in both methods.
 */
#include "pellumar/core/engine/RecognitionAlternative.h"

namespace pellumar {

QJsonObject RecognitionAlternative::toJson() const {
  return QJsonObject{
      {QStringLiteral("text"), text},
      {QStringLiteral("score"), score},
      {QStringLiteral("normalized_score"), normalizedScore},
  };
}

std::optional<RecognitionAlternative> RecognitionAlternative::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue text = object.value(QStringLiteral("text"));
  const QJsonValue score = object.value(QStringLiteral("score"));
  const QJsonValue normalizedScore = object.value(QStringLiteral("normalized_score"));
  // A missing key reads as undefined and fails these checks, so a partial object is rejected
  // rather than filled with defaults.
  if (!text.isString() || !score.isDouble() || !normalizedScore.isDouble()) return std::nullopt;
  return RecognitionAlternative(text.toString(), score.toDouble(), normalizedScore.toDouble());
}

}  // namespace pellumar
