/*
 * Serves settings stores from memory: a standard one made at construction and one for each suite
 * name, made on first request and kept.
 */
#include "pellumar/testing/fakes/FakeSettingsStoreProvider.h"

namespace pellumar::platform {

FakeSettingsStoreProvider::FakeSettingsStoreProvider(std::optional<QString> bundleIdentifier)
    : bundleIdentifier_(std::move(bundleIdentifier)), standard_(std::make_shared<InMemorySettingsStore>()) {}

std::shared_ptr<SettingsStore> FakeSettingsStoreProvider::suiteStore(const QString& suiteName) {
  std::lock_guard guard(mutex_);
  // Counts every request, not just those that create a store.
  ++suiteOpens_;
  auto& suite = suites_[suiteName];
  if (!suite) suite = std::make_shared<InMemorySettingsStore>();
  return suite->share();
}

int FakeSettingsStoreProvider::suiteOpenCount() const {
  std::lock_guard guard(mutex_);
  return suiteOpens_;
}

}  // namespace pellumar::platform
