#pragma once

#include <QString>

#include "pellumar/core/text/refine/InstantRefineMode.h"

namespace pellumar {

class SettingsStore;

// The stored instant-refine level; `clean` until the user picks another.
namespace InstantRefinePreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.instantRefine.mode");

// The stored mode; `clean` when nothing, or no known raw value, is stored.
InstantRefineMode load(const SettingsStore& defaults);
void save(InstantRefineMode mode, SettingsStore& defaults);

}  // namespace InstantRefinePreferences

}  // namespace pellumar
