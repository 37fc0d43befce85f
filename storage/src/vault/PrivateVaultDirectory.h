#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage::PrivateVaultDirectory {

// Creates the folder (and missing parents), then insists that it is a real folder inside its
// parent, not a link leading elsewhere, and that only its owner may use it (0700).
Status<VaultError> create(const QString& folder);

// The path with "." and ".." removed and every symbolic link that exists resolved; the part
// that does not exist yet is kept as written.
QString resolved(const QString& path);

}  // namespace pellumar::storage::PrivateVaultDirectory
