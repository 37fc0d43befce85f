#pragma once

#include <functional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app {

// The history store as the dictation controller reaches it: opened once for everyone, on demand.
class DictationHistoryAccess {
 public:
  virtual ~DictationHistoryAccess() = default;

  // The open store, opening it when needed; `done` runs later on the main thread. A failure is
  // not kept: the next call tries again.
  virtual void resolveVault(std::function<void(Expected<storage::DictationVault*, storage::VaultError>)> done) = 0;
  // The store when it is open, else null; never opens it.
  virtual storage::DictationVault* openVault() const = 0;
};

}  // namespace pellumar::app
