#pragma once

#include <QString>

namespace pellumar {
class SettingsStore;
}

namespace pellumar::storage {

// The user's choices about the archive of recordings, read from and written to the settings store
// on every access. Numbers are clamped on read and on write.
class AudioHistoryPreferences final {
 public:
  static inline const QString enabledKey = QStringLiteral("Pellumar.audioHistory.enabled");
  static inline const QString madeChoiceKey = QStringLiteral("Pellumar.audioHistory.madeChoice");
  static inline const QString maxSizeBytesKey = QStringLiteral("Pellumar.audioHistory.maxSizeBytes");
  static inline const QString maxAgeDaysKey = QStringLiteral("Pellumar.audioHistory.maxAgeDays");

  static constexpr qint64 defaultMaxSizeBytes = 2'147'483'648;  // 2 GiB
  static constexpr int defaultMaxAgeDays = 30;
  static constexpr qint64 minimumMaxSizeBytes = 104'857'600;          // 100 MiB
  static constexpr qint64 maximumMaxSizeBytes = 1'099'511'627'776;    // 1 TiB

  explicit AudioHistoryPreferences(SettingsStore& defaults) : defaults_(defaults) {}

  bool isEnabled() const;
  // Also records that a choice was made.
  void setEnabled(bool enabled);
  // True whenever the choice key holds a value.
  bool hasMadeChoice() const;
  void setHasMadeChoice(bool made);
  // The stored number (default when absent or not a number), clamped to the range a write
  // allows, so that a number stored by other means can't exceed it either.
  qint64 maxSizeBytes() const;
  void setMaxSizeBytes(qint64 bytes);
  int maxAgeDays() const;
  void setMaxAgeDays(qint64 days);
  // The budget in units of 1,024 bytes, in the user's locale.
  QString maxSizeDisplayString() const;

 private:
  SettingsStore& defaults_;
};

}  // namespace pellumar::storage
