#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/settings/SettingsStoreProvider.h"

// Which build is running, and every name that must differ between a production build and a test
// build: the settings store, the application-support root, the models folder and the secret store
// service. Nothing here keeps state; each call reads the running bundle again.
namespace pellumar::RuntimeIdentity {

inline const QString productionBundleID = QStringLiteral("com.pellumar.app");

// The identity of a bundle with this identifier. The production identifier wins; an identifier in
// the allowed list is a test identity; anything else (or no identifier) is treated as production.
BundleIdentifierPolicy policy(const std::optional<QString>& bundleIdentifier,
                              const QStringList& allowedQAIdentifiers);

QString resolvedBundleID(const BundleIdentifierPolicy& policy);

// The settings store of the running bundle, read with no allowed test identifiers.
std::shared_ptr<SettingsStore> userDefaults(SettingsStoreProvider& provider);
// Production: the standard store. A test identity: the standard store when it names the running
// bundle itself, otherwise a store on the suite of that name.
std::shared_ptr<SettingsStore> userDefaults(SettingsStoreProvider& provider, const BundleIdentifierPolicy& policy);

// Application Support/<resolved bundle identifier>. Creates nothing.
Expected<QString, FileSystemError> applicationSupportRoot(const FileLocations& locations,
                                                          const BundleIdentifierPolicy& policy);

QString modelsFolderName(const BundleIdentifierPolicy& policy);
QString secretStoreServiceName(const BundleIdentifierPolicy& policy);

}  // namespace pellumar::RuntimeIdentity
