#pragma once

#include <QString>
#include <optional>

#include "flow/trigger/HoldTriggerHandler.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The line under the listening display once a hold has locked into hands-free dictation: how to
// finish it with the saved trigger. Nothing for the Fn key (it has no name a user sees on this
// keyboard's key caps) or when no known hold key is saved. `interfaceLanguage` is the first
// language the interface is shown in ("en-US", "de"…): German keeps a button name's capitals.
std::optional<QString> lockedHint(HoldSource source, const SettingsStore& standardStore, const QString& interfaceLanguage);

}  // namespace pellumar::app
