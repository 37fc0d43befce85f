/*
 * Stores the rotation as one compact JSON array under a settings key. Both load and save pass
 * through LanguageRotation::normalized, so stored and returned lists hold no duplicates and no
 * Devanagari Hindi. Missing or malformed data loads as an empty list.
 */
#include "pellumar/core/language/LanguageRotationPreferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "pellumar/core/language/LanguageRotation.h"

namespace pellumar {

std::vector<LanguageProfile> LanguageRotationPreferences::load(const SettingsStore& defaults) {
  const auto data = defaults.dataValue(preferenceKey);
  if (!data) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return {};
  std::vector<LanguageProfile> profiles;
  for (const QJsonValue& value : document.array()) {
    auto profile = LanguageProfile::fromJson(value);
    // One unreadable member makes the whole list unreadable.
    if (!profile) return {};
    profiles.push_back(std::move(*profile));
  }
  // Stored data may name a language the catalogue does not list; such an entry is dropped here
  // without discarding the others.
  return LanguageRotation::normalized(profiles);
}

void LanguageRotationPreferences::save(const std::vector<LanguageProfile>& profiles, SettingsStore& defaults) {
  QJsonArray array;
  for (const LanguageProfile& profile : LanguageRotation::normalized(profiles)) array.append(profile.toJson());
  defaults.setData(preferenceKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

}  // namespace pellumar
