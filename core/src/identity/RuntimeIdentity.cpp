/*
 * Decides whether the program runs under the production identity or a QA one, and derives from
 * that the settings store, data folder, models folder name and secret store name. A QA identity
 * has to be on the list the caller passes.
 */
#include "pellumar/core/identity/RuntimeIdentity.h"

namespace pellumar::RuntimeIdentity {

BundleIdentifierPolicy policy(const std::optional<QString>& bundleIdentifier,
                              const QStringList& allowedQAIdentifiers) {
  // Tested first, so the production identifier stays production even if the QA list contains it.
  if (bundleIdentifier && *bundleIdentifier == productionBundleID) return BundleIdentifierPolicy::production();
  if (bundleIdentifier && allowedQAIdentifiers.contains(*bundleIdentifier)) {
    return BundleIdentifierPolicy::qa(*bundleIdentifier);
  }
  // A missing or unlisted identifier also ends up as production.
  return BundleIdentifierPolicy::production();
}

QString resolvedBundleID(const BundleIdentifierPolicy& policy) {
  return policy.isProduction() ? productionBundleID : policy.qaIdentifier();
}

std::shared_ptr<SettingsStore> userDefaults(SettingsStoreProvider& provider) {
  // With an empty QA list the policy can only be production, so this overload returns the standard
  // store.
  return userDefaults(provider, policy(provider.mainBundleIdentifier(), {}));
}

std::shared_ptr<SettingsStore> userDefaults(SettingsStoreProvider& provider, const BundleIdentifierPolicy& policy) {
  if (policy.isProduction()) return provider.standardStore();
  const QString identifier = policy.qaIdentifier();
  const std::optional<QString> running = provider.mainBundleIdentifier();
  // A program already running under the QA identifier uses its own standard store; any other has
  // to open that identifier's suite by name.
  if (running && *running == identifier) return provider.standardStore();
  return provider.suiteStore(identifier);
}

Expected<QString, FileSystemError> applicationSupportRoot(const FileLocations& locations,
                                                          const BundleIdentifierPolicy& policy) {
  auto base = locations.applicationSupportDirectory();
  if (!base) return unexpected(base.error());
  QString root = *base;
  // "/data" and "/data/" both lead to one slash before the identifier.
  if (!root.endsWith(u'/')) root += u'/';
  return root + resolvedBundleID(policy) + u'/';
}

QString modelsFolderName(const BundleIdentifierPolicy& policy) {
  return policy.isProduction() ? QStringLiteral("Pellumar") : QStringLiteral("Pellumar.QA.") + policy.qaIdentifier();
}

QString secretStoreServiceName(const BundleIdentifierPolicy& policy) {
  return resolvedBundleID(policy) + QStringLiteral(".vault");
}

}  // namespace pellumar::RuntimeIdentity
