#include "pellumar/storage/crypto/VaultKeyError.h"

namespace pellumar::storage {

QString VaultKeyError::description() const {
  switch (kind) {
    case Kind::secretStore:
      return QStringLiteral("Pellumar could not access its history encryption key (%1).").arg(status);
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
