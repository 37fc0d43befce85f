/*
 * Keeps the chosen model in the settings under two keys, a string naming the choice and a boolean
 * saying whether it is a downloaded model. Reading trusts a recognised string first and turns to
 * the boolean only without one. retireV3 moves a stored "v3" to its successor and deletes that
 * generation's folder.
 */
#include "pellumar/core/catalog/VornPolishPreferences.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace pellumar::VornPolishPreferences {

namespace {
const QString retiredGeneration = QStringLiteral("v3");
}

VornPolishModelChoice loadChoice(const SettingsStore& defaults) {
  if (const auto stored = defaults.stringValue(modelChoiceKey)) {
    if (const auto choice = VornPolishModelChoices::fromString(*stored)) return *choice;
    // The table no longer knows "v3", so it is mapped here too, and reading is right even before
    // retireV3 has run.
    if (*stored == retiredGeneration) return VornPolishModelChoice::vornPolishV22;
  }
  if (!defaults.contains(preferenceKey)) return VornPolishModelChoice::rules;
  // With only the boolean to go by, false means the system model; rules is the answer when neither
  // key settles it.
  return defaults.boolValue(preferenceKey).value_or(false) ? VornPolishModelChoice::vornPolishV22
                                                           : VornPolishModelChoice::systemModel;
}

void save(VornPolishModelChoice choice, SettingsStore& defaults) {
  defaults.setString(modelChoiceKey, VornPolishModelChoices::toString(choice));
  defaults.setBool(preferenceKey, VornPolishModelChoices::isDownloadedModel(choice));
}

void save(bool enabled, SettingsStore& defaults) { defaults.setBool(preferenceKey, enabled); }

bool load(const SettingsStore& defaults) { return VornPolishModelChoices::isDownloadedModel(loadChoice(defaults)); }

bool retireV3(const std::optional<QString>& modelsDirectory, SettingsStore& defaults) {
  if (defaults.stringValue(modelChoiceKey) == retiredGeneration) {
    defaults.setString(modelChoiceKey, VornPolishModelChoices::toString(VornPolishModelChoice::vornPolishV22));
  }
  // The setting has been moved by now, so that happens even without a models directory. The result
  // tells only whether something was removed from disk.
  if (!modelsDirectory) return false;
  const QString path = QDir::cleanPath(*modelsDirectory + u'/' + removedV3DirectoryName);
  const std::filesystem::path native(QFile::encodeName(path).toStdString());
  std::error_code error;
  const auto status = std::filesystem::symlink_status(native, error);
  if (error || !std::filesystem::exists(status)) return false;
  // A link is removed as a link: what it points at is not ours to delete.
  if (!std::filesystem::is_directory(status)) return std::filesystem::remove(native, error) && !error;
  return QDir(path).removeRecursively();
}

}  // namespace pellumar::VornPolishPreferences
