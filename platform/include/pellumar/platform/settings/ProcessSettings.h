#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "pellumar/core/settings/SettingsStoreProvider.h"

namespace pellumar::platform {

class JsonFileSettingsStore;

// The settings of the running process: the standard store is the file named after the running
// bundle identifier, a suite is the file named after the suite, both in AppPaths::settingsDirectory().
class ProcessSettings final : public SettingsStoreProvider {
 public:
  std::optional<QString> mainBundleIdentifier() const override;
  std::shared_ptr<SettingsStore> standardStore() override;
  std::shared_ptr<SettingsStore> suiteStore(const QString& suiteName) override;

  // The process's one provider, which owns its shared standard store.
  static ProcessSettings& shared();

  // Waits until every change made before the call to a store this provider opened, and that is
  // still open, is in its file (see JsonFileSettingsStore::waitUntilWritten). A process that ends
  // without running its destructors calls it first; the GUI thread only once its event loop has
  // ended.
  void waitUntilWritten();
  // The same, for at most `limit` in all; answers whether everything was written by then.
  bool waitUntilWritten(std::chrono::milliseconds limit);

 private:
  std::shared_ptr<SettingsStore> openStore(const QString& name);
  std::vector<std::shared_ptr<JsonFileSettingsStore>> openFileStores();

  std::mutex mutex_;
  std::shared_ptr<SettingsStore> standard_;
  std::mutex openedMutex_;
  std::vector<std::weak_ptr<JsonFileSettingsStore>> opened_;
};

// Whether a store name can be used as a file name in the settings folder: letters, digits, '.',
// '-' and '_' only, not starting with '.'.
bool isValidSettingsStoreName(const QString& name);

}  // namespace pellumar::platform
