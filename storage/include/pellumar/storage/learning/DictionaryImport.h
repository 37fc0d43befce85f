#pragma once

#include <optional>

#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

// What one import of a Dictionary file did. A store error stops it: the entries added before
// stay, and `added` still counts them, so the user is told what is already in.
struct DictionaryImport {
  int added = 0;
  // Of those added, the entries whose language tag names no scope: they were added for all
  // languages, as a line without a tag is.
  int unknownScope = 0;
  // Entries holding a control or text-direction character, which insertion would take out:
  // left out, and counted so that the user is told.
  int hiddenCharacters = 0;
  std::optional<VaultError> error;
};

}  // namespace pellumar::storage
