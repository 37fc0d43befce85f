/*
 * Converts the input mode to and from its name and keeps it in the settings as a boolean, true
 * meaning quiet.
 */
#include "pellumar/core/audio/SpeechInputMode.h"

#include "pellumar/core/base/EnumTable.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::SpeechInputModes {

namespace {

constexpr auto rawValues =
    makeEnumTable<SpeechInputMode>({{SpeechInputMode::standard, "standard"}, {SpeechInputMode::quiet, "quiet"}});

}  // namespace

QString toString(SpeechInputMode mode) { return rawValues.toString(mode); }

std::optional<SpeechInputMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

SpeechInputMode load(const SettingsStore& defaults) {
  // A setting without a value reads as standard.
  return defaults.boolValue(preferenceKey).value_or(false) ? SpeechInputMode::quiet : SpeechInputMode::standard;
}

void save(SpeechInputMode mode, SettingsStore& defaults) {
  // The boolean has room for two modes: a third would load back as standard.
  defaults.setBool(preferenceKey, mode == SpeechInputMode::quiet);
}

}  // namespace pellumar::SpeechInputModes
