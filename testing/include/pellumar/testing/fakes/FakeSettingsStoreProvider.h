#pragma once

#include <QHash>
#include <mutex>

#include "pellumar/core/settings/SettingsStoreProvider.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::platform {

// A process with a chosen bundle identifier and settings kept in memory.
class FakeSettingsStoreProvider final : public SettingsStoreProvider {
 public:
  explicit FakeSettingsStoreProvider(std::optional<QString> bundleIdentifier);

  std::optional<QString> mainBundleIdentifier() const override { return bundleIdentifier_; }
  std::shared_ptr<SettingsStore> standardStore() override { return standard_; }
  std::shared_ptr<SettingsStore> suiteStore(const QString& suiteName) override;

  // How many times a suite store was opened.
  int suiteOpenCount() const;

 private:
  std::optional<QString> bundleIdentifier_;
  std::shared_ptr<InMemorySettingsStore> standard_;
  mutable std::mutex mutex_;
  QHash<QString, std::shared_ptr<InMemorySettingsStore>> suites_;
  int suiteOpens_ = 0;
};

}  // namespace pellumar::platform
