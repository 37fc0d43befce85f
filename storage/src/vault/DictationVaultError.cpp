#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage {

QString DictationVaultError::description() const {
  switch (kind) {
    case Kind::database:
      return QStringLiteral("Pellumar history database failed: ") + message;
    case Kind::missingRecord:
      return QStringLiteral("The Pellumar history record no longer exists.");
    case Kind::invalidRecord:
      return QStringLiteral("Pellumar found an invalid history record.");
    case Kind::numberOrTime:
      return QStringLiteral(
          "Numbers and times can’t be Dictionary words. To write one a particular way, add a replacement instead.");
  }
  return {};
}

}  // namespace pellumar::storage
