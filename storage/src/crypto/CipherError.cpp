/*
 * Turns the kind of a sealing or opening failure into a sentence for the user; the invalid-key
 * text is borrowed from VaultKeyError, so both report it alike.
 */
#include "pellumar/storage/crypto/CipherError.h"

#include "pellumar/storage/crypto/VaultKeyError.h"

namespace pellumar::storage {

QString CipherError::description() const {
  switch (kind) {
    case Kind::authenticationFailure:
      return QStringLiteral("A sealed Pellumar history value could not be opened: it was changed or sealed with another key.");
    case Kind::incorrectSize:
      return QStringLiteral("A sealed Pellumar history value is too short.");
    case Kind::tooLarge:
      return QStringLiteral("A Pellumar history value is larger than 2 GiB and cannot be sealed or opened.");
    case Kind::invalidKey:
      return VaultKeyError::invalidKey().description();
  }
  // Reached only by a kind without a case above.
  return {};
}

}  // namespace pellumar::storage
