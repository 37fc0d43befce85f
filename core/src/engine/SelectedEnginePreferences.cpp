/*
 * Keeps one engine id per language profile in a single dictionary of the settings store, under one
 * key that the readers and writers here share. All of them pass the stored value through the same
 * check, so anything but a dictionary of texts counts as no selection at all. The migration is
 * built on load and save: it rewrites two older ids, and for a profile without an entry it carries
 * over the model selection.
 */
#include "pellumar/core/engine/SelectedEnginePreferences.h"

#include <QMetaType>
#include <QVariantMap>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"

namespace pellumar::SelectedEnginePreferences {

namespace {

// The stored dictionary when it is one whose values are all texts.
std::optional<QVariantMap> selectionsIn(const std::optional<QVariant>& stored) {
  if (!stored || stored->typeId() != QMetaType::QVariantMap) return std::nullopt;
  QVariantMap selections = stored->toMap();
  for (auto it = selections.cbegin(); it != selections.cend(); ++it) {
    // One value of another type discards the whole dictionary, not just its own entry.
    if (it.value().typeId() != QMetaType::QString) return std::nullopt;
  }
  return selections;
}

std::optional<QVariantMap> storedSelections(const SettingsStore& defaults) {
  return selectionsIn(defaults.object(preferenceKey));
}

}  // namespace

std::optional<QString> load(const LanguageProfile& profile, const SettingsStore& defaults) {
  const auto selections = storedSelections(defaults);
  if (!selections) return std::nullopt;
  const auto entry = selections->constFind(profile.id());
  if (entry == selections->cend()) return std::nullopt;
  return entry->toString();
}

// Both writers change the dictionary in one step of the store, so that two writers never lose
// each other's entries.
void save(const QString& engineID, const LanguageProfile& profile, SettingsStore& defaults) {
  const QString id = profile.id();
  defaults.updateObject(preferenceKey, [id, engineID](const std::optional<QVariant>& stored) -> std::optional<QVariant> {
    // A malformed stored value is not repaired: the new dictionary then holds this one entry.
    QVariantMap selections = selectionsIn(stored).value_or(QVariantMap());
    selections.insert(id, engineID);
    return QVariant(selections);
  });
}

void clear(const LanguageProfile& profile, SettingsStore& defaults) {
  const QString id = profile.id();
  defaults.updateObject(preferenceKey, [id](const std::optional<QVariant>& stored) -> std::optional<QVariant> {
    auto selections = selectionsIn(stored);
    if (!selections) return std::nullopt;
    selections->remove(id);
    // Removing the last entry leaves an empty dictionary, in which load finds no entry.
    return QVariant(*selections);
  });
}

// Returns true only when it wrote a selection. The model selection is read only when the profile
// has no entry, so it never replaces an engine already stored for that profile.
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
