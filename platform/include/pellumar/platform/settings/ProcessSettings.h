#pragma once

#include <QString>
#include <memory>
#include <mutex>

#include "pellumar/core/settings/SettingsStoreProvider.h"

namespace pellumar::platform {

// The settings of the running process: the standard store is the file named after the running
// bundle identifier, a suite is the file named after the suite, both in AppPaths::settingsDirectory().
class ProcessSettings final : public SettingsStoreProvider {
 public:
  std::optional<QString> mainBundleIdentifier() const override;
  std::shared_ptr<SettingsStore> standardStore() override;
  std::shared_ptr<SettingsStore> suiteStore(const QString& suiteName) override;

  // The process's one provider, which owns its shared standard store.
  static ProcessSettings& shared();

 private:
  std::shared_ptr<SettingsStore> openStore(const QString& name);

  std::mutex mutex_;
  std::shared_ptr<SettingsStore> standard_;
};

// Whether a store name can be used as a file name in the settings folder: letters, digits, '.',
// '-' and '_' only, not starting with '.'.
bool isValidSettingsStoreName(const QString& name);

}  // namespace pellumar::platform
