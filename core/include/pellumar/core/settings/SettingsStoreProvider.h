#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar {

// What the running process offers for settings: the identifier of its own bundle, its standard
// store (one per process, shared) and stores opened on a named suite.
class SettingsStoreProvider {
 public:
  virtual ~SettingsStoreProvider() = default;

  // The running bundle's identifier; nothing when the build carries none.
  virtual std::optional<QString> mainBundleIdentifier() const = 0;
  // The process's shared standard store: every call answers the same object.
  virtual std::shared_ptr<SettingsStore> standardStore() = 0;
  // A store on the suite with this name, opened anew on each call.
  virtual std::shared_ptr<SettingsStore> suiteStore(const QString& suiteName) = 0;
};

}  // namespace pellumar
