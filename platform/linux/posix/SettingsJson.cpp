#include "posix/SettingsJson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <cmath>
#include <limits>

namespace pellumar::platform::SettingsJson {

namespace {

// A JSON object whose only key is one of these stands for a value JSON has no form for.
const QString dataKey = QStringLiteral("$data");
const QString unsignedKey = QStringLiteral("$unsigned");
const QString doubleKey = QStringLiteral("$double");
const QString dictionaryKey = QStringLiteral("$dictionary");

bool startsWithMarker(const QString& key) { return key.startsWith(u'$'); }

QJsonObject encodeMembers(const QVariantMap& values);

QJsonValue encodeNumber(double number) {
  if (std::isfinite(number)) return number;
  // JSON has no NaN or infinity; written plainly they would come back as null and be lost.
  if (std::isnan(number)) return QJsonObject{{doubleKey, QStringLiteral("nan")}};
  return QJsonObject{{doubleKey, number > 0 ? QStringLiteral("inf") : QStringLiteral("-inf")}};
}

QJsonValue encodeValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
      return encodeNumber(value.toDouble());
    case QMetaType::QString:
      return value.toString();
    case QMetaType::QByteArray:
      return QJsonObject{{dataKey, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
      return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
      QJsonArray array;
      for (const QVariant& member : value.toList()) array.append(encodeValue(member));
      return array;
    }
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();
      QJsonObject members = encodeMembers(map);
      // A key of the dictionary's own could be read as a marker: its keys go one level down,
      // where they are taken as they are.
      for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (startsWithMarker(it.key())) return QJsonObject{{dictionaryKey, members}};
      }
      return members;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
      // Above the signed range a JSON number (a double, or a signed integer in Qt) can't hold it.
      const qulonglong number = value.toULongLong();
      if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
        return QJsonObject{{unsignedKey, QString::number(number)}};
      }
      return QJsonValue(static_cast<qint64>(number));
    }
    default:
      return QJsonValue(value.toLongLong());
  }
}

QJsonObject encodeMembers(const QVariantMap& values) {
  QJsonObject object;
  for (auto it = values.cbegin(); it != values.cend(); ++it) object.insert(it.key(), encodeValue(it.value()));
  return object;
}

// The value a marker object stands for, or nothing when the object is a plain dictionary.
QVariant decodeMarker(const QJsonObject& object) {
  if (object.size() != 1) return {};
  const QString key = object.constBegin().key();
  const QJsonValue value = object.constBegin().value();
  if (key == dictionaryKey && value.isObject()) return decode(value.toObject());
  if (!value.isString()) return {};
  const QString text = value.toString();
  if (key == dataKey) return QByteArray::fromBase64(text.toLatin1());
  if (key == unsignedKey) {
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    if (ok) return QVariant(number);
  }
  if (key == doubleKey) {
    if (text == QStringLiteral("nan")) return std::numeric_limits<double>::quiet_NaN();
    if (text == QStringLiteral("inf")) return std::numeric_limits<double>::infinity();
    if (text == QStringLiteral("-inf")) return -std::numeric_limits<double>::infinity();
  }
  return {};
}

QVariant decodeValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return value.toBool();
    case QJsonValue::Double: {
      // Qt keeps integers written without a fraction as integers.
      const QVariant number = value.toVariant();
      if (number.typeId() == QMetaType::LongLong) return number.toLongLong();
      return value.toDouble();
    }
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Array: {
      const QJsonArray array = value.toArray();
      bool allStrings = true;
      QVariantList members;
      for (const QJsonValue& member : array) {
        allStrings = allStrings && member.isString();
        members.append(decodeValue(member));
      }
      if (allStrings) {
        QStringList strings;
        for (const QVariant& member : members) strings.append(member.toString());
        return strings;
      }
      return members;
    }
    case QJsonValue::Object: {
      const QJsonObject object = value.toObject();
      if (QVariant marked = decodeMarker(object); marked.isValid()) return marked;
      return decode(object);
    }
    default:
      return {};
  }
}

}  // namespace

QJsonObject encode(const QVariantMap& values) { return encodeMembers(values); }

QVariantMap decode(const QJsonObject& object) {
  QVariantMap values;
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    QVariant value = decodeValue(it.value());
    if (value.isValid()) values.insert(it.key(), std::move(value));
  }
  return values;
}

}  // namespace pellumar::platform::SettingsJson
