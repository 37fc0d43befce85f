/*
 * Reads and writes the audio archive's settings: whether it is on, whether the user has chosen,
 * and its size and age limits. Nothing is cached, so each getter goes back to the settings store.
 * Limits are bounded both when written and when read, because a stored value need not have come
 * through the setters.
 */
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"

#include <QLocale>
#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <limits>

#include "pellumar/core/settings/SettingsStore.h"
#include "preferences/PreferenceReadings.h"

namespace pellumar::storage {

namespace {
// The 64-bit value of a stored number; a floating-point number beyond the range saturates
// instead of overflowing, and anything that is not a number gives nothing.
std::optional<qint64> storedBytes(const SettingsStore& store, const QString& key) {
  const auto value = store.object(key);
  if (!value) return std::nullopt;
  const int type = value->typeId();
  if (type == QMetaType::Double || type == QMetaType::Float) {
    const double number = value->toDouble();
    if (std::isnan(number)) return std::nullopt;
    // The largest qint64, 2^63 - 1, rounds up to 2^63 as a double, so the test must be >=: a
    // number equal to 2^63 would otherwise reach the cast, which is undefined for it.
    if (number >= static_cast<double>(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
    if (number <= static_cast<double>(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
  }
  if (type == QMetaType::Bool) return std::nullopt;
  return store.integerValue(key);
}
}  // namespace

bool AudioHistoryPreferences::isEnabled() const { return PreferenceReadings::flagOffByDefault(defaults_, enabledKey); }

void AudioHistoryPreferences::setEnabled(bool enabled) {
  defaults_.setBool(enabledKey, enabled);
  // Turning the archive off is a choice as much as turning it on, so both record it.
  defaults_.setBool(madeChoiceKey, true);
}

bool AudioHistoryPreferences::hasMadeChoice() const { return defaults_.contains(madeChoiceKey); }

void AudioHistoryPreferences::setHasMadeChoice(bool made) { defaults_.setBool(madeChoiceKey, made); }

qint64 AudioHistoryPreferences::maxSizeBytes() const {
  // An absent or non-numeric value takes the default, while a number out of range moves to the
  // nearer bound. The stored number is left as it was.
  return std::clamp(storedBytes(defaults_, maxSizeBytesKey).value_or(defaultMaxSizeBytes), minimumMaxSizeBytes,
                    maximumMaxSizeBytes);
}

void AudioHistoryPreferences::setMaxSizeBytes(qint64 bytes) {
  defaults_.setInteger(maxSizeBytesKey, std::clamp(bytes, minimumMaxSizeBytes, maximumMaxSizeBytes));
}

int AudioHistoryPreferences::maxAgeDays() const {
  return PreferenceReadings::dayCount(defaults_, maxAgeDaysKey, defaultMaxAgeDays);
}

void AudioHistoryPreferences::setMaxAgeDays(qint64 days) {
  PreferenceReadings::storeDayCount(defaults_, maxAgeDaysKey, days);
}

QString AudioHistoryPreferences::maxSizeDisplayString() const {
  // The traditional format counts in 1024s but writes KB, MB and GB: 1610612736 bytes reads as 1.5
  // GB in an English locale.
  return QLocale().formattedDataSize(maxSizeBytes(), 1, QLocale::DataSizeTraditionalFormat);
}

}  // namespace pellumar::storage
