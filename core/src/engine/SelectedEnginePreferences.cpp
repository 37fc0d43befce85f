#include "pellumar/core/engine/SelectedEnginePreferences.h"

#include <QMetaType>
#include <QVariantMap>
#include <mutex>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"

namespace pellumar::SelectedEnginePreferences {

namespace {

// Serialises the read-modify-write of the dictionary so that two writers in one process never
// lose each other's entries.
std::mutex& writeLock() {
  static std::mutex lock;
  return lock;
}

// The stored dictionary when it is one whose values are all texts.
std::optional<QVariantMap> storedSelections(const SettingsStore& defaults) {
  const auto stored = defaults.object(preferenceKey);
  if (!stored || stored->typeId() != QMetaType::QVariantMap) return std::nullopt;
  QVariantMap selections = stored->toMap();
  for (auto it = selections.cbegin(); it != selections.cend(); ++it) {
    if (it.value().typeId() != QMetaType::QString) return std::nullopt;
  }
  return selections;
}

}  // namespace

std::optional<QString> load(const LanguageProfile& profile, const SettingsStore& defaults) {
  const auto selections = storedSelections(defaults);
  if (!selections) return std::nullopt;
  const auto entry = selections->constFind(profile.id());
  if (entry == selections->cend()) return std::nullopt;
  return entry->toString();
}

void save(const QString& engineID, const LanguageProfile& profile, SettingsStore& defaults) {
  std::lock_guard guard(writeLock());
  QVariantMap selections = storedSelections(defaults).value_or(QVariantMap());
  selections.insert(profile.id(), engineID);
  defaults.setDictionary(preferenceKey, selections);
}

void clear(const LanguageProfile& profile, SettingsStore& defaults) {
  std::lock_guard guard(writeLock());
  auto selections = storedSelections(defaults);
  if (!selections) return;
  selections->remove(profile.id());
  defaults.setDictionary(preferenceKey, *selections);
}

bool migrateLegacyWhisperSelectionIfNeeded(const LanguageProfile& profile, SettingsStore& defaults) {
  if (const auto selected = load(profile, defaults)) {
    if (*selected == EngineIdentifiers::hinglishApex || *selected == EngineIdentifiers::whisper) {
      save(EngineIdentifiers::whisperLargeV3Turbo, profile, defaults);
      return true;
    }
    return false;
  }
  const auto model = ModelSelectionPreferences::load(defaults);
  if (!model) return false;
  save(EngineIdentifiers::canonical(model->id), profile, defaults);
  return true;
}

}  // namespace pellumar::SelectedEnginePreferences
