/*
 * Checks parsed JSON values against the type a caller expects and remembers the first thing that
 * went wrong. The typed reads go through mismatch(), which writes the message through fail();
 * document(), member() and integer() add failures of their own. Since a recorded failure makes
 * later reads return empty values, callers can chain them without testing each one, but must ask
 * failure() before using what they read. A reader therefore serves one answer and is not reset.
 */
#include "engine/parakeet/ParakeetAnswerReader.h"

#include <QJsonParseError>
#include <cmath>

namespace pellumar {

namespace parakeetanswer {

// Undefined leaves the switch and reads as "nothing". With no default branch, compilers can warn
// when a type has no case.
QString typeName(QJsonValue::Type type) {
  switch (type) {
    case QJsonValue::Null:
      return QStringLiteral("null");
    case QJsonValue::Bool:
      return QStringLiteral("a Boolean");
    case QJsonValue::Double:
      return QStringLiteral("a number");
    case QJsonValue::String:
      return QStringLiteral("a string");
    case QJsonValue::Array:
      return QStringLiteral("an array");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    case QJsonValue::Undefined:
      break;
  }
  return QStringLiteral("nothing");
}

QString place(const QString& path) { return path.isEmpty() ? QStringLiteral("the top level") : path; }

}  // namespace parakeetanswer

QJsonDocument ParakeetAnswerReader::document(const QByteArray& utf8) {
  if (failure_) {
    return {};
  }
  // The parser's own offset goes into the message, as there is no path yet to name.
  QJsonParseError error;
  QJsonDocument parsed = QJsonDocument::fromJson(utf8, &error);
  if (error.error != QJsonParseError::NoError) {
    fail(QStringLiteral("The answer is not valid JSON: %1 at offset %2.").arg(error.errorString()).arg(error.offset));
    return {};
  }
  return parsed;
}

// An empty object here may be real or may stand for a failure; only failure() tells which. The
// other typed reads share this rule.
QJsonObject ParakeetAnswerReader::object(const QJsonValue& value, const QString& path) {
  return mismatch(value, QJsonValue::Object, path) ? QJsonObject() : value.toObject();
}

QJsonArray ParakeetAnswerReader::array(const QJsonValue& value, const QString& path) {
  return mismatch(value, QJsonValue::Array, path) ? QJsonArray() : value.toArray();
}

QString ParakeetAnswerReader::string(const QJsonValue& value, const QString& path) {
  return mismatch(value, QJsonValue::String, path) ? QString() : value.toString();
}

double ParakeetAnswerReader::number(const QJsonValue& value, const QString& path) {
  return mismatch(value, QJsonValue::Double, path) ? 0.0 : value.toDouble();
}

// Accepts 3 and 3.0 but refuses 3.5 and 1e19.
qint64 ParakeetAnswerReader::integer(const QJsonValue& value, const QString& path) {
  if (mismatch(value, QJsonValue::Double, path)) {
    return 0;
  }
  const double number = value.toDouble();
  // 2^63 is the first double past the 64-bit range; every double below it with no fraction fits.
  if (std::trunc(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
    // Seventeen significant digits are enough to tell any two doubles apart in the message.
    fail(QStringLiteral("The number %1 at %2 does not fit an integer.")
             .arg(number, 0, 'g', 17)
             .arg(parakeetanswer::place(path)));
    return 0;
  }
  return static_cast<qint64>(number);
}

bool ParakeetAnswerReader::boolean(const QJsonValue& value, const QString& path) {
  return mismatch(value, QJsonValue::Bool, path) ? false : value.toBool();
}

// A key that is present with null passes here; the typed read that follows refuses it.
QJsonValue ParakeetAnswerReader::member(const QJsonObject& object, const QString& key, const QString& path) {
  if (failure_) {
    return {};
  }
  auto found = object.constFind(key);
  if (found == object.constEnd()) {
    fail(QStringLiteral("No value for the key \"%1\" at %2.").arg(key, parakeetanswer::place(path)));
    return {};
  }
  return found.value();
}

// At the top level the key stands alone, without a leading dot.
QString ParakeetAnswerReader::memberPath(const QString& path, const QString& key) {
  return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString ParakeetAnswerReader::elementPath(const QString& path, qsizetype index) {
  return path + QStringLiteral("[%1]").arg(index);
}

// Answers true for an earlier failure too, so the caller returns its empty value and the first
// message stays.
bool ParakeetAnswerReader::mismatch(const QJsonValue& value, QJsonValue::Type expected, const QString& path) {
  if (failure_) {
    return true;
  }
  if (value.type() == expected) {
    return false;
  }
  fail(QStringLiteral("Expected %1 at %2 but found %3.")
           .arg(parakeetanswer::typeName(expected), parakeetanswer::place(path),
                parakeetanswer::typeName(value.type())));
  return true;
}

void ParakeetAnswerReader::fail(QString message) {
  // Later failures are dropped, since they often only follow from the first.
  if (!failure_) {
    failure_ = ParakeetError::malformedAnswer(std::move(message));
  }
}

}  // namespace pellumar
