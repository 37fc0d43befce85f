#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "pellumar/runtime/engine/parakeet/ParakeetError.h"

namespace pellumar {

// Reads the JSON the Parakeet library answers, the way a strict decoder would: every key asked for
// must be there with its type, other keys are ignored. The first mismatch is kept as a
// malformedAnswer naming where it was; once there is one, every read answers an empty value, so a
// caller reads a whole shape and then asks failure() once.
class ParakeetAnswerReader {
 public:
  // The parsed answer; a text that is not JSON is a failure with the parser's own message.
  QJsonDocument document(const QByteArray& utf8);

  QJsonObject object(const QJsonValue& value, const QString& path);
  QJsonArray array(const QJsonValue& value, const QString& path);
  QString string(const QJsonValue& value, const QString& path);
  double number(const QJsonValue& value, const QString& path);
  // A number without a fraction that fits 64 bits.
  qint64 integer(const QJsonValue& value, const QString& path);
  bool boolean(const QJsonValue& value, const QString& path);

  // A required member of an object: its absence is a failure.
  QJsonValue member(const QJsonObject& object, const QString& key, const QString& path);

  const std::optional<ParakeetError>& failure() const { return failure_; }

  // Where a member or element lies, for the messages: "words[2].conf".
  static QString memberPath(const QString& path, const QString& key);
  static QString elementPath(const QString& path, qsizetype index);

 private:
  bool mismatch(const QJsonValue& value, QJsonValue::Type expected, const QString& path);
  void fail(QString message);

  std::optional<ParakeetError> failure_;
};

}  // namespace pellumar
