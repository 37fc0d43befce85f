#pragma once

#include <QString>
#include <algorithm>
#include <limits>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::storage::PreferenceReadings {

// A Boolean whose absent reading is true: only a stored value can say false.
inline bool flagOnByDefault(const SettingsStore& store, const QString& key) {
  if (!store.contains(key)) return true;
  return store.boolValue(key).value_or(false);
}

inline bool flagOffByDefault(const SettingsStore& store, const QString& key) {
  return store.boolValue(key).value_or(false);
}

// A day count: below 1 (absent and unreadable included) is the default; a value beyond an int is
// capped rather than truncated, so a huge stored number never wraps into a small or negative one.
inline int dayCount(const SettingsStore& store, const QString& key, int fallback) {
  const qint64 stored = store.integerValue(key).value_or(0);
  if (stored < 1) return fallback;
  return static_cast<int>(std::min<qint64>(stored, std::numeric_limits<int>::max()));
}

inline void storeDayCount(SettingsStore& store, const QString& key, qint64 days) {
  store.setInteger(key, std::clamp<qint64>(days, 1, std::numeric_limits<int>::max()));
}

}  // namespace pellumar::storage::PreferenceReadings
