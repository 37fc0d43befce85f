#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace pellumar {

// A key-value store of the application's settings. Values are of seven kinds: bool, integer,
// double, string, data, string array and dictionary (whose members are of the same kinds or lists
// of them). The typed readers convert between the numeric kinds the way a user would expect
// (an integral double reads as an integer, a number as a bool) and answer nothing for a missing
// key or a value of another kind. Settings operations never fail: a store that can't persist a
// change logs it and keeps serving the value in memory.
//
// Stores are safe to use from any thread.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual std::optional<QVariant> object(const QString& key) const = 0;
  // Stores a value of one of the seven kinds; any other value is refused and logged.
  virtual void setObject(const QString& key, const QVariant& value) = 0;
  virtual void removeObject(const QString& key) = 0;
  virtual QStringList allKeys() const = 0;

  // A read-modify-write of one key that no other change to this store can come between: `change`
  // gets the stored value (nothing when the key is missing) and answers the value to store, or
  // nothing to leave the key as it is. `change` runs under the store's lock and must not call
  // back into the store. A store that writes later may keep `change` and call it again, on its
  // own thread, with the value it finds then: it holds its own copies of what it needs, never
  // references to the caller's locals. A value of a kind the store does not keep is refused like
  // setObject's.
  using ObjectChange = std::function<std::optional<QVariant>(const std::optional<QVariant>& current)>;
  virtual void updateObject(const QString& key, const ObjectChange& change) = 0;

  bool contains(const QString& key) const { return object(key).has_value(); }

  std::optional<bool> boolValue(const QString& key) const;
  std::optional<qint64> integerValue(const QString& key) const;
  std::optional<double> doubleValue(const QString& key) const;
  std::optional<QString> stringValue(const QString& key) const;
  std::optional<QByteArray> dataValue(const QString& key) const;
  std::optional<QStringList> stringArrayValue(const QString& key) const;
  std::optional<QVariantMap> dictionaryValue(const QString& key) const;

  void setBool(const QString& key, bool value) { setObject(key, QVariant(value)); }
  void setInteger(const QString& key, qint64 value) { setObject(key, QVariant(value)); }
  void setDouble(const QString& key, double value) { setObject(key, QVariant(value)); }
  void setString(const QString& key, const QString& value) { setObject(key, QVariant(value)); }
  void setData(const QString& key, const QByteArray& value) { setObject(key, QVariant(value)); }
  void setStringArray(const QString& key, const QStringList& value) { setObject(key, QVariant(value)); }
  void setDictionary(const QString& key, const QVariantMap& value) { setObject(key, QVariant(value)); }

  // Whether a value is of one of the kinds a store keeps (dictionaries and lists checked deeply).
  static bool isStorable(const QVariant& value);
};

}  // namespace pellumar
