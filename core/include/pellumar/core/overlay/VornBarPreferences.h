#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/overlay/VornBarSize.h"

namespace pellumar {

class SettingsStore;

// The stored size of the recording bar and whether the bar stays on screen between dictations.
namespace VornBarPreferences {

inline const QString widthKey = QStringLiteral("Pellumar.vornBar.width");
inline const QString heightKey = QStringLiteral("Pellumar.vornBar.height");
inline const QString showsAtAllTimesKey = QStringLiteral("Pellumar.vornBar.showsAtAllTimes");
inline const QString defaultMigrationKey = QStringLiteral("Pellumar.vornBar.defaultMigrated.v1");

// An absent component takes the standard one; present ones are clamped.
VornBarSize size(std::optional<double> width, std::optional<double> height);
// A stored component that is not a number counts as absent.
VornBarSize size(const SettingsStore& defaults);
// Stores the clamped size. Announces nothing: the caller asks for the preview when it wants one.
void setSize(const VornBarSize& size, SettingsStore& defaults);
// Removes both components, so that readers get the standard size.
void resetSize(SettingsStore& defaults);

bool showsAtAllTimes(const SettingsStore& defaults);
void setShowsAtAllTimes(bool showsAtAllTimes, SettingsStore& defaults);
// Run once per launch before the flag is read: an installation that finished the first-run flow
// before the flag existed gets the bar shown at all times, once; a newer one keeps its choice.
void migrateDefaultIfNeeded(SettingsStore& defaults, const SettingsStore& standardStore);

}  // namespace VornBarPreferences

}  // namespace pellumar
