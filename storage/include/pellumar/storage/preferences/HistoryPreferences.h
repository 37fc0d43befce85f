#pragma once

#include <QString>

#include "pellumar/core/settings/HistoryPreferenceKeys.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::storage {

// The user's choices about the dictation history, read from and written to the settings store on
// every access (nothing is cached, so two instances over one store always agree). Numbers are
// clamped on read and on write.
class HistoryPreferences final {
 public:
  static inline const QString& enabledKey = HistoryPreferenceKeys::enabled;
  static inline const QString& madeChoiceKey = HistoryPreferenceKeys::madeChoice;
  static inline const QString& hasEverEnabledKey = HistoryPreferenceKeys::hasEverEnabled;
  static inline const QString& retainsFailedAudioKey = HistoryPreferenceKeys::retainsFailedAudio;
  static inline const QString& retentionDaysKey = HistoryPreferenceKeys::retentionDays;
  static inline const QString& vaultNeedsVacuumKey = HistoryPreferenceKeys::vaultNeedsVacuum;

  static constexpr int defaultRetentionDays = 30;

  // The store is shared, not owned; it outlives this object.
  explicit HistoryPreferences(SettingsStore& defaults) : defaults_(defaults) {}

  bool isHistoryEnabled() const;
  // Also records that a choice was made and, when enabling, that history was ever on.
  void setHistoryEnabled(bool enabled);
  // The launch's record, while history is on, that it has been on and that the choice is made:
  // only what is missing is written, and never the switch, so that an edit made meanwhile stays.
  void recordAtLaunch();
  bool hasMadeHistoryChoice() const;
  void setHasMadeHistoryChoice(bool made);
  bool hasEverEnabledHistory() const;
  bool retainsFailedAudio() const;
  void setRetainsFailedAudio(bool retains);
  // A stored value below 1 (or none) reads as 30; one beyond an int reads as the largest int.
  int retentionDays() const;
  void setRetentionDays(qint64 days);
  bool vaultNeedsVacuum() const;
  void setVaultNeedsVacuum(bool needed);

 private:
  SettingsStore& defaults_;
};

}  // namespace pellumar::storage
