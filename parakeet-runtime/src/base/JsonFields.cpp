/*
 * Turns the bytes of a model folder's JSON into checked C++ values, with failures handed back as
 * ParakeetFailure. Bytes come from readFile, go through parseObject or parseStringArray, and an
 * object is then picked apart by Fields, one getter call per key. The getters share error_: the
 * first problem is kept, and from then on take() answers nothing. A caller can therefore run
 * through its getters in a row and test ok() once, but must do so before trusting a zero or an
 * empty value.
 */
#include "base/JsonFields.h"

#include "pellumar/core/base/BoundedFileRead.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace pellumar::parakeetruntime::jsonfields {

// Far above a vocabulary of 8,192 pieces or any configuration, far below what would hurt.
constexpr qint64 kLargestFolderJson = 64LL * 1024 * 1024;

Expected<QByteArray, ParakeetFailure> readFile(const QString& path) {
  // Opened without waiting and read only when it is a regular file: a FIFO or a device planted
  // in a model folder is refused at once instead of hanging the load.
  auto bytes = readBoundedRegularFile(path, kLargestFolderJson);
  if (!bytes) {
    // The error keeps its kind and only gains the path. Both placeholders are filled by one arg()
    // call, so a path that itself contains "%2" is not substituted again.
    FileSystemError error = bytes.error();
    error.message = QStringLiteral("Could not read %1: %2").arg(path, error.message);
    return unexpected(ParakeetFailure(std::move(error)));
  }
  return std::move(bytes).value();
}

namespace jsonfieldsparse {

// The parsing step shared by both public parsers. Here `name` serves only to tell the reader of
// the message which JSON was bad.
Expected<QJsonDocument, ParakeetFailure> document(const QByteArray& bytes, const QString& name) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    return unexpected(ParakeetFailure(JsonDecodingError{
        QStringLiteral("%1 is not valid JSON at offset %2: %3").arg(name).arg(error.offset).arg(error.errorString())}));
  }
  return document;
}

}  // namespace jsonfieldsparse

// Valid JSON is not enough: a top-level array such as [1] parses and is still refused here.
Expected<QJsonObject, ParakeetFailure> parseObject(const QByteArray& bytes, const QString& name) {
  auto document = jsonfieldsparse::document(bytes, name);
  if (!document) return unexpected(document.error());
  if (!document.value().isObject()) {
    return unexpected(ParakeetFailure(JsonDecodingError{QStringLiteral("%1 does not hold a JSON object.").arg(name)}));
  }
  return document.value().object();
}

// All or nothing: one entry of another type refuses the whole array, and the message gives its
// zero-based position. For ["a", 5] that is entry 1. An empty array is valid and gives an empty
// vector.
Expected<std::vector<QString>, ParakeetFailure> parseStringArray(const QByteArray& bytes, const QString& name) {
  auto document = jsonfieldsparse::document(bytes, name);
  if (!document) return unexpected(document.error());
  if (!document.value().isArray()) {
    return unexpected(ParakeetFailure(JsonDecodingError{QStringLiteral("%1 does not hold a JSON array.").arg(name)}));
  }
  std::vector<QString> strings;
  const QJsonArray array = document.value().array();
  strings.reserve(static_cast<size_t>(array.size()));
  for (qsizetype i = 0; i < array.size(); ++i) {
    if (!array.at(i).isString()) {
      return unexpected(ParakeetFailure(JsonDecodingError{QStringLiteral("%1: entry %2 is not a string.").arg(name).arg(i)}));
    }
    strings.push_back(array.at(i).toString());
  }
  return strings;
}

// JSON has a single number type, so integers are recognised by value: 3.0 gives 3, while 3.5 and
// the string "3" give nothing. The limit is 2^53, beyond which a double no longer represents every
// whole number; it also keeps the cast within the range of int64_t.
std::optional<int64_t> exactInteger(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9007199254740992.0) return std::nullopt;
  return static_cast<int64_t>(number);
}

// An empty array gives an empty list, which differs from nullopt: that means the value was no
// array or that an entry failed exactInteger.
std::optional<std::vector<int64_t>> integerList(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  std::vector<int64_t> list;
  for (const QJsonValue& item : value.toArray()) {
    const auto integer = exactInteger(item);
    if (!integer) return std::nullopt;
    list.push_back(*integer);
  }
  return list;
}

// Keeps an error already recorded, so the message names the first failing key in the order of the
// getter calls, not in the order of the JSON text.
void Fields::missing(const char* key) {
  if (!error_) error_ = JsonDecodingError{QStringLiteral("%1: the key \"%2\" is missing.").arg(where_, QLatin1String(key))};
}

// Takes a QString rather than a literal so that callers outside the class can also name a key they
// built themselves. Like missing(), it never replaces an earlier error.
void Fields::mistyped(const QString& key) {
  if (!error_) error_ = JsonDecodingError{QStringLiteral("%1: the value of \"%2\" has the wrong type.").arg(where_, key)};
}

// The single way from a getter to the object. A null value counts as absent for an optional key.
// For a required key it is passed on, so the getter's type check reports it as mistyped rather
// than missing.
std::optional<QJsonValue> Fields::take(const char* key, bool required) {
  if (error_) return std::nullopt;
  const QJsonValue value = object_.value(QLatin1String(key));
  if (value.isUndefined() || (!required && value.isNull())) {
    if (required) missing(key);
    return std::nullopt;
  }
  return value;
}

// A 0 may be the real value or the default after an error; only ok() tells them apart.
int64_t Fields::integer(const char* key) {
  const auto value = take(key, true);
  if (!value) return 0;
  const auto integer = exactInteger(*value);
  if (!integer) mistyped(QLatin1String(key));
  return integer.value_or(0);
}

// Nullopt stands for an absent key, a null, a wrong type or an earlier error. Only the last two
// leave ok() false.
std::optional<int64_t> Fields::optionalInteger(const char* key) {
  const auto value = take(key, false);
  if (!value) return std::nullopt;
  const auto integer = exactInteger(*value);
  if (!integer) mistyped(QLatin1String(key));
  return integer;
}

double Fields::number(const char* key) {
  const auto value = take(key, true);
  if (!value) return 0;
  if (!value->isDouble()) mistyped(QLatin1String(key));
  // After a type error this conversion still runs and yields Qt's default, 0 for a value that is
  // not a number. The other required getters that convert through QJsonValue do the same.
  return value->toDouble();
}

QString Fields::string(const char* key) {
  const auto value = take(key, true);
  if (!value) return {};
  if (!value->isString()) mistyped(QLatin1String(key));
  return value->toString();
}

std::optional<QString> Fields::optionalString(const char* key) {
  const auto value = take(key, false);
  if (!value) return std::nullopt;
  if (!value->isString()) {
    // The early return keeps Qt's default, here an empty string, from passing as a value that was
    // present.
    mistyped(QLatin1String(key));
    return std::nullopt;
  }
  return value->toString();
}

std::optional<bool> Fields::optionalBoolean(const char* key) {
  const auto value = take(key, false);
  if (!value) return std::nullopt;
  if (!value->isBool()) {
    mistyped(QLatin1String(key));
    return std::nullopt;
  }
  return value->toBool();
}

QJsonObject Fields::object(const char* key) {
  const auto value = take(key, true);
  if (!value) return {};
  if (!value->isObject()) mistyped(QLatin1String(key));
  return value->toObject();
}

std::optional<QJsonObject> Fields::optionalObject(const char* key) {
  const auto value = take(key, false);
  if (!value) return std::nullopt;
  if (!value->isObject()) {
    mistyped(QLatin1String(key));
    return std::nullopt;
  }
  return value->toObject();
}

QJsonArray Fields::array(const char* key) {
  const auto value = take(key, true);
  if (!value) return {};
  if (!value->isArray()) mistyped(QLatin1String(key));
  return value->toArray();
}

std::optional<QJsonArray> Fields::optionalArray(const char* key) {
  const auto value = take(key, false);
  if (!value) return std::nullopt;
  if (!value->isArray()) {
    mistyped(QLatin1String(key));
    return std::nullopt;
  }
  return value->toArray();
}

// An entry such as 1.5 makes the whole list mistyped and the answer empty; the good entries before
// it are not returned.
std::vector<int64_t> Fields::integers(const char* key) {
  const auto value = take(key, true);
  if (!value) return {};
  auto list = integerList(*value);
  if (!list) mistyped(QLatin1String(key));
  return list.value_or(std::vector<int64_t>{});
}

std::optional<std::vector<int64_t>> Fields::optionalIntegers(const char* key) {
  const auto value = take(key, false);
  if (!value) return std::nullopt;
  auto list = integerList(*value);
  if (!list) mistyped(QLatin1String(key));
  return list;
}

std::vector<QString> Fields::strings(const char* key) {
  const auto value = take(key, true);
  if (!value) return {};
  std::vector<QString> list;
  if (!value->isArray()) {
    mistyped(QLatin1String(key));
    return list;
  }
  for (const QJsonValue& item : value->toArray()) {
    if (!item.isString()) {
      mistyped(QLatin1String(key));
      // Drops the strings gathered so far, so a bad entry cannot leave a shortened list behind.
      return {};
    }
    list.push_back(item.toString());
  }
  return list;
}

// The first take() only decides whether the key is present; strings() then looks it up again as a
// required one. A present value of the wrong type therefore answers an empty list, not nullopt,
// with the error recorded.
std::optional<std::vector<QString>> Fields::optionalStrings(const char* key) {
  if (!take(key, false)) return std::nullopt;
  return strings(key);
}

}  // namespace pellumar::parakeetruntime::jsonfields
