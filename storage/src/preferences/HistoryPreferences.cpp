#include "pellumar/storage/preferences/HistoryPreferences.h"

#include "pellumar/core/settings/SettingsStore.h"
#include "preferences/PreferenceReadings.h"

namespace pellumar::storage {

bool HistoryPreferences::isHistoryEnabled() const { return PreferenceReadings::flagOnByDefault(defaults_, enabledKey); }

void HistoryPreferences::setHistoryEnabled(bool enabled) {
  defaults_.setBool(enabledKey, enabled);
  if (enabled) defaults_.setBool(hasEverEnabledKey, true);
  defaults_.setBool(madeChoiceKey, true);
}

void HistoryPreferences::recordAtLaunch() {
  if (!isHistoryEnabled()) return;
  // Each note goes through the store's merge and only when it is not there yet. The switch itself
  // is not written back: a user who turned history off since it was read (by hand, or from
  // another process) keeps it off.
  const auto noted = [](const std::optional<QVariant>& current) -> std::optional<QVariant> {
    if (current && current->typeId() == QMetaType::Bool && current->toBool()) return std::nullopt;
    return QVariant(true);
  };
  defaults_.updateObject(hasEverEnabledKey, noted);
  defaults_.updateObject(madeChoiceKey, noted);
}

bool HistoryPreferences::hasMadeHistoryChoice() const {
  return PreferenceReadings::flagOnByDefault(defaults_, madeChoiceKey);
}

void HistoryPreferences::setHasMadeHistoryChoice(bool made) { defaults_.setBool(madeChoiceKey, made); }

bool HistoryPreferences::hasEverEnabledHistory() const {
  return PreferenceReadings::flagOffByDefault(defaults_, hasEverEnabledKey);
}

bool HistoryPreferences::retainsFailedAudio() const {
  return PreferenceReadings::flagOnByDefault(defaults_, retainsFailedAudioKey);
}

void HistoryPreferences::setRetainsFailedAudio(bool retains) { defaults_.setBool(retainsFailedAudioKey, retains); }

int HistoryPreferences::retentionDays() const {
  return PreferenceReadings::dayCount(defaults_, retentionDaysKey, defaultRetentionDays);
}

void HistoryPreferences::setRetentionDays(qint64 days) {
  PreferenceReadings::storeDayCount(defaults_, retentionDaysKey, days);
}

bool HistoryPreferences::vaultNeedsVacuum() const {
  return PreferenceReadings::flagOffByDefault(defaults_, vaultNeedsVacuumKey);
}

void HistoryPreferences::setVaultNeedsVacuum(bool needed) { defaults_.setBool(vaultNeedsVacuumKey, needed); }

}  // namespace pellumar::storage
