#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/storage/crypto/CipherError.h"
#include "pellumar/storage/crypto/VaultKeyError.h"
#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage {

// Any failure of a history operation: the store's own, the key's, a sealed value's or the file
// system's.
using VaultError = std::variant<DictationVaultError, VaultKeyError, CipherError, FileSystemError>;

QString describe(const VaultError& error);

}  // namespace pellumar::storage
