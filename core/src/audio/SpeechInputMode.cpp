#include "pellumar/core/audio/SpeechInputMode.h"

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::SpeechInputModes {

QString toString(SpeechInputMode mode) {
  return mode == SpeechInputMode::quiet ? QStringLiteral("quiet") : QStringLiteral("standard");
}

std::optional<SpeechInputMode> fromString(const QString& rawValue) {
  if (rawValue == QLatin1String("standard")) return SpeechInputMode::standard;
  if (rawValue == QLatin1String("quiet")) return SpeechInputMode::quiet;
  return std::nullopt;
}

SpeechInputMode load(const SettingsStore& defaults) {
  return defaults.boolValue(preferenceKey).value_or(false) ? SpeechInputMode::quiet : SpeechInputMode::standard;
}

void save(SpeechInputMode mode, SettingsStore& defaults) {
  defaults.setBool(preferenceKey, mode == SpeechInputMode::quiet);
}

}  // namespace pellumar::SpeechInputModes
