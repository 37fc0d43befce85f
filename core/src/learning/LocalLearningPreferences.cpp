#include "pellumar/core/learning/LocalLearningPreferences.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar {

namespace {

// A switch that is on until the user turns it off. A value of a kind the store does not read as a
// Boolean counts as set to false, as the store's own Boolean reading of it is.
bool onUnlessTurnedOff(const SettingsStore& defaults, const QString& key) {
  if (!defaults.contains(key)) return true;
  return defaults.boolValue(key).value_or(false);
}

// Only a Boolean, or a number that is exactly 0 or 1, is a Boolean here.
std::optional<bool> exactBoolean(const std::optional<QVariant>& value) {
  if (!value) return std::nullopt;
  const int type = value->typeId();
  if (type == QMetaType::Bool) return value->toBool();
  bool isNumber = false;
  const double number = value->toDouble(&isNumber);
  if (type == QMetaType::QString || type == QMetaType::QByteArray || !isNumber) return std::nullopt;
  if (number == 0.0) return false;
  if (number == 1.0) return true;
  return std::nullopt;
}

}  // namespace

bool LocalLearningPreferences::appliesCorrectionRules() const {
  return onUnlessTurnedOff(defaults_, appliesCorrectionRulesKey);
}

void LocalLearningPreferences::setAppliesCorrectionRules(bool on) { defaults_.setBool(appliesCorrectionRulesKey, on); }

bool LocalLearningPreferences::analyzesHistory() const { return onUnlessTurnedOff(defaults_, analyzesHistoryKey); }

void LocalLearningPreferences::setAnalyzesHistory(bool on) { defaults_.setBool(analyzesHistoryKey, on); }

bool LocalLearningPreferences::repairsSoundAlikes() const {
  return defaults_.boolValue(repairsSoundAlikesKey).value_or(false);
}

void LocalLearningPreferences::setRepairsSoundAlikes(bool on) { defaults_.setBool(repairsSoundAlikesKey, on); }

bool LocalLearningPreferences::checksWordsByEar() const {
  return exactBoolean(defaults_.object(checksWordsByEarKey)).value_or(true);
}

void LocalLearningPreferences::setChecksWordsByEar(bool on) { defaults_.setBool(checksWordsByEarKey, on); }

}  // namespace pellumar
