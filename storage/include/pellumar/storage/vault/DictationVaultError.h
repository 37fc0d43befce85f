#pragma once

#include <QString>

namespace pellumar::storage {

// The history store's own errors, each with the text the user is shown.
struct DictationVaultError {
  enum class Kind { database, missingRecord, invalidRecord, numberOrTime };
  Kind kind = Kind::database;
  QString message;  // SQLite's message or a folder check's, for `database`

  static DictationVaultError database(QString message) { return {Kind::database, std::move(message)}; }
  static DictationVaultError missingRecord() { return {Kind::missingRecord, {}}; }
  static DictationVaultError invalidRecord() { return {Kind::invalidRecord, {}}; }
  static DictationVaultError numberOrTime() { return {Kind::numberOrTime, {}}; }

  QString description() const;
  friend bool operator==(const DictationVaultError&, const DictationVaultError&) = default;
};

}  // namespace pellumar::storage
