/*
 * Defines which values a settings store accepts and reads them back by type. Every typed getter
 * goes through object once, so the type check and the conversion see the same value even if
 * another thread writes meanwhile. Booleans and numbers convert into each other, while strings,
 * data and dictionaries must already have the requested type. An absent key and an unsuitable type
 * both give an empty result.
 */
#include "pellumar/core/settings/SettingsStore.h"

#include <cmath>
#include <limits>

namespace pellumar {

namespace {

bool isIntegerType(int type) {
  switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isNumberType(int type) { return isIntegerType(type) || type == QMetaType::Double || type == QMetaType::Float; }

}  // namespace

bool SettingsStore::isStorable(const QVariant& value) {
  const int type = value.typeId();
  if (type == QMetaType::Bool || isNumberType(type) || type == QMetaType::QString ||
      type == QMetaType::QByteArray || type == QMetaType::QStringList) {
    return true;
  }
  // Lists and maps are checked member by member at every depth; one unsupported member rejects the
  // whole value, while an empty container passes.
  if (type == QMetaType::QVariantList) {
    for (const QVariant& member : value.toList()) {
      if (!isStorable(member)) return false;
    }
    return true;
  }
  if (type == QMetaType::QVariantMap) {
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
      if (!isStorable(it.value())) return false;
    }
    return true;
  }
  return false;
}

std::optional<bool> SettingsStore::boolValue(const QString& key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  const int type = value->typeId();
  if (type == QMetaType::Bool) return value->toBool();
  // Any number but zero is true, so 0.5 reads as true.
  if (isNumberType(type)) return value->toDouble() != 0.0;
  return std::nullopt;
}

std::optional<qint64> SettingsStore::integerValue(const QString& key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  const int type = value->typeId();
  if (isIntegerType(type)) return value->toLongLong();
  if (type == QMetaType::Bool) return value->toBool() ? 1 : 0;
  if (type == QMetaType::Double || type == QMetaType::Float) {
    const double number = value->toDouble();
    // The bounds differ on purpose: the minimum is exact as a double, but the maximum rounds up to
    // 2^63, which no longer fits. Hence the upper test also rejects equality.
    if (!std::isfinite(number) || number < static_cast<double>(std::numeric_limits<qint64>::min()) ||
        number >= static_cast<double>(std::numeric_limits<qint64>::max())) {
      return std::nullopt;
    }
    // The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qint64>(number);
  }
  return std::nullopt;
}

std::optional<double> SettingsStore::doubleValue(const QString& key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  const int type = value->typeId();
  if (isNumberType(type)) return value->toDouble();
  if (type == QMetaType::Bool) return value->toBool() ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<QString> SettingsStore::stringValue(const QString& key) const {
  const auto value = object(key);
  // Nothing is converted here, so a stored number 5 gives no string.
  if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
  return value->toString();
}

std::optional<QByteArray> SettingsStore::dataValue(const QString& key) const {
  const auto value = object(key);
  if (!value || value->typeId() != QMetaType::QByteArray) return std::nullopt;
  return value->toByteArray();
}

std::optional<QStringList> SettingsStore::stringArrayValue(const QString& key) const {
  const auto value = object(key);
  if (!value) return std::nullopt;
  if (value->typeId() == QMetaType::QStringList) return value->toStringList();
  // A generic list is accepted as well, provided that its members are all strings.
  if (value->typeId() != QMetaType::QVariantList) return std::nullopt;
  QStringList strings;
  for (const QVariant& member : value->toList()) {
    // One other member rejects the whole list, so a caller never gets a shortened one. An empty
    // list gives an empty result list, distinct from an absent key.
    if (member.typeId() != QMetaType::QString) return std::nullopt;
    strings.append(member.toString());
  }
  return strings;
}

std::optional<QVariantMap> SettingsStore::dictionaryValue(const QString& key) const {
  const auto value = object(key);
  if (!value || value->typeId() != QMetaType::QVariantMap) return std::nullopt;
  return value->toMap();
}

}  // namespace pellumar
