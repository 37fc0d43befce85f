#pragma once

#include <memory>

#include "pellumar/platform/secrets/SecretStore.h"

namespace pellumar::platform {

// The secret store of the desktop session: the freedesktop Secret Service (GNOME Keyring,
// KWallet) through libsecret. Items carry the attributes "service" and "account" and live in the
// default collection. Every call talks to the service; when none answers on the session bus the
// call fails with `SecretStoreStatus::notAvailable`, so the caller can run without secrets.
std::unique_ptr<SecretStore> createSecretServiceStore();

}  // namespace pellumar::platform
