#pragma once

#include <QString>

namespace pellumar::storage {

// Why the history key could not be used. Each case has the text the user is shown.
struct VaultKeyError {
  enum class Kind {
    secretStore,    // the secret store failed with `status`
    invalidKey,  // the key is not 32 bytes, or a value cannot be opened as asked
    keyMissing,  // no key, while sealed history exists: a new key would orphan it
    wrongKey,    // the key opens none of the sealed history
  };
  Kind kind = Kind::invalidKey;
  int status = 0;

  static VaultKeyError secretStore(int status) { return {Kind::secretStore, status}; }
  static VaultKeyError invalidKey() { return {Kind::invalidKey, 0}; }
  static VaultKeyError keyMissing() { return {Kind::keyMissing, 0}; }
  static VaultKeyError wrongKey() { return {Kind::wrongKey, 0}; }

  QString description() const;
  friend bool operator==(const VaultKeyError&, const VaultKeyError&) = default;
};

}  // namespace pellumar::storage
