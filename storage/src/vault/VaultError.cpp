/*
 * Turns either kind of vault failure into text: a file system error carries its message
 * ready-made, the other kind builds it in description().
 */
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

QString describe(const VaultError& error) {
  return std::visit(
      [](const auto& failure) -> QString {
        if constexpr (std::is_same_v<std::decay_t<decltype(failure)>, FileSystemError>) {
          return failure.message;
        } else {
          return failure.description();
        }
      },
      error);
}

}  // namespace pellumar::storage
