/*
 * Maps the memory mode between its enum value, the string kept in the settings store, its idle
 * time in seconds and its translated texts. Saving and loading go through one string table, so a
 * saved mode reads back as itself.
 */
#include "pellumar/core/hardware/MemoryMode.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>

namespace pellumar {

namespace {

// These strings are what save writes, so renaming one makes a choice already stored load as
// balanced.
constexpr auto rawValues = makeEnumTable<MemoryMode>({
    {MemoryMode::lowest, "lowest"},
    {MemoryMode::balanced, "balanced"},
    {MemoryMode::fastest, "fastest"},
});

}  // namespace

QString MemoryModes::toString(MemoryMode mode) { return rawValues.toString(mode); }

std::optional<MemoryMode> MemoryModes::fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

// detail states the same delays in words, 30 seconds and 5 minutes for 30 and 300, so the two must
// change together.
double MemoryModes::idleUnloadSeconds(MemoryMode mode) {
  switch (mode) {
    case MemoryMode::lowest:
      return 0.0;
    case MemoryMode::balanced:
      return 30.0;
    case MemoryMode::fastest:
      return 300.0;
  }
  // Reached only by a value outside the enum, which gets the balanced delay.
  return 30.0;
}

QString MemoryModes::title(MemoryMode mode) {
  switch (mode) {
    case MemoryMode::lowest:
      return QCoreApplication::translate("MemoryMode", "Lowest memory");
    case MemoryMode::balanced:
      return QCoreApplication::translate("MemoryMode", "Balanced");
    case MemoryMode::fastest:
      return QCoreApplication::translate("MemoryMode", "Fastest");
  }
  return {};
}

QString MemoryModes::detail(MemoryMode mode) {
  switch (mode) {
    case MemoryMode::lowest:
      return QCoreApplication::translate("MemoryMode", "Models leave memory as soon as your text is inserted.");
    case MemoryMode::balanced:
      return QCoreApplication::translate("MemoryMode", "Models stay ready for 30 seconds after you dictate.");
    case MemoryMode::fastest:
      return QCoreApplication::translate("MemoryMode", "Models stay ready for 5 minutes after you dictate.");
  }
  return {};
}

MemoryMode MemoryModePreferences::load(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(key);
  if (!stored) return MemoryMode::balanced;
  // Stored text that names no mode is treated like a missing setting.
  return MemoryModes::fromString(*stored).value_or(MemoryMode::balanced);
}

void MemoryModePreferences::save(MemoryMode mode, SettingsStore& defaults) {
  defaults.setString(key, MemoryModes::toString(mode));
}

}  // namespace pellumar
