#pragma once

#include <QByteArray>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/crypto/VaultKeyError.h"

namespace pellumar::storage {

// Supplies the 256-bit history key.
class VaultKeyProviding {
 public:
  virtual ~VaultKeyProviding() = default;

  // The stored key, or nothing when none is stored. Never creates one: the store asks first,
  // so that it can refuse to make a new key while history sealed under an old one exists.
  virtual Expected<std::optional<QByteArray>, VaultKeyError> loadExistingKeyData() = 0;
  // The stored key, making and storing a new one when none exists.
  virtual Expected<QByteArray, VaultKeyError> loadOrCreateKeyData() = 0;
  // Removes the stored key; a missing key is fine.
  virtual Status<VaultKeyError> deleteKey() = 0;
};

}  // namespace pellumar::storage
