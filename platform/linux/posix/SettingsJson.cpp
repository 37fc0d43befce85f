#include "posix/SettingsJson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

namespace pellumar::platform::SettingsJson {

namespace {

const QString dataKey = QStringLiteral("$data");

QJsonValue encodeValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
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
    case QMetaType::QVariantMap:
      return encode(value.toMap());
    default:
      return QJsonValue(value.toLongLong());
  }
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
      if (object.size() == 1 && object.contains(dataKey) && object.value(dataKey).isString()) {
        return QByteArray::fromBase64(object.value(dataKey).toString().toLatin1());
      }
      return decode(object);
    }
    default:
      return {};
  }
}

}  // namespace

QJsonObject encode(const QVariantMap& values) {
  QJsonObject object;
  for (auto it = values.cbegin(); it != values.cend(); ++it) object.insert(it.key(), encodeValue(it.value()));
  return object;
}

QVariantMap decode(const QJsonObject& object) {
  QVariantMap values;
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    QVariant value = decodeValue(it.value());
    if (value.isValid()) values.insert(it.key(), std::move(value));
  }
  return values;
}

}  // namespace pellumar::platform::SettingsJson
