#include "pellumar/storage/crypto/VaultKeyError.h"

#include "pellumar/platform/secrets/SecretStore.h"

namespace pellumar::storage {

namespace {

// What the user can do when the desktop's keyring is the reason. Its status number names the
// failure for a report but tells a user nothing; the store is opened again at its next use, so
// starting or unlocking the keyring is all it takes.
QString keyringRemedy(int status) {
  switch (status) {
    case platform::SecretStoreStatus::notAvailable:
      return QStringLiteral(
          " Start this desktop's keyring, such as GNOME Keyring; Pellumar tries again when it next saves your history.");
    case platform::SecretStoreStatus::failed:
      return QStringLiteral(
          " Unlock this desktop's keyring, or set one up; Pellumar tries again when it next saves your history.");
    default:
      return {};
  }
}

}  // namespace

QString VaultKeyError::description() const {
  switch (kind) {
    case Kind::secretStore:
      return QStringLiteral("Pellumar could not access its history encryption key (%1).").arg(status) +
             keyringRemedy(status);
    case Kind::invalidKey:
      return QStringLiteral("Pellumar history has an invalid encryption key.");
    case Kind::keyMissing:
      return QStringLiteral(
          "Pellumar history is sealed with an encryption key that this computer no longer has. Nothing was "
          "deleted; restore the key to read the history again.");
    case Kind::wrongKey:
      return QStringLiteral(
          "Pellumar history is sealed with a different encryption key than the one on this computer. Nothing "
          "was deleted; restore the original key to read the history again.");
  }
  return {};
}

}  // namespace pellumar::storage
