#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

// Reading the JSON files of a model folder: each required key present with its JSON type, an
// optional key absent or of its type, and the first key that is neither named in the error.
namespace pellumar::parakeetruntime::jsonfields {

Expected<QByteArray, ParakeetFailure> readFile(const QString& path);
Expected<QJsonObject, ParakeetFailure> parseObject(const QByteArray& bytes, const QString& name);
Expected<std::vector<QString>, ParakeetFailure> parseStringArray(const QByteArray& bytes, const QString& name);

// Collects the first decoding error; every getter after it answers a default.
class Fields {
 public:
  Fields(const QJsonObject& object, QString where) : object_(object), where_(std::move(where)) {}

  int64_t integer(const char* key);
  std::optional<int64_t> optionalInteger(const char* key);
  double number(const char* key);
  QString string(const char* key);
  std::optional<QString> optionalString(const char* key);
  std::optional<bool> optionalBoolean(const char* key);
  QJsonObject object(const char* key);
  std::optional<QJsonObject> optionalObject(const char* key);
  QJsonArray array(const char* key);
  std::optional<QJsonArray> optionalArray(const char* key);
  std::vector<int64_t> integers(const char* key);
  std::optional<std::vector<int64_t>> optionalIntegers(const char* key);
  std::vector<QString> strings(const char* key);
  std::optional<std::vector<QString>> optionalStrings(const char* key);

  // Marks the value of `key` as mistyped (for checks the getters cannot make).
  void mistyped(const QString& key);
  bool ok() const { return !error_; }
  ParakeetFailure error() const { return ParakeetFailure(*error_); }
  const QString& where() const { return where_; }

 private:
  std::optional<QJsonValue> take(const char* key, bool required);
  void missing(const char* key);

  QJsonObject object_;
  QString where_;
  std::optional<JsonDecodingError> error_;
};

// An integer held exactly by a JSON number, or absent.
std::optional<int64_t> exactInteger(const QJsonValue& value);
std::optional<std::vector<int64_t>> integerList(const QJsonValue& value);

}  // namespace pellumar::parakeetruntime::jsonfields
