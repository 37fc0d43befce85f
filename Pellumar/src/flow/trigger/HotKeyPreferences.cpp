/*
 * Stores the trigger settings and reads them back so that a caller gets a usable value whatever
 * the store holds. Shortcuts go in as JSON data, the hold key as a string, the mouse button as an
 * integer. When load meets a readable but invalid shortcut, it writes the fallback over it and
 * adds a line to a process-wide list, which takeReplacedShortcuts hands out and empties.
 */
#include "flow/trigger/HotKeyPreferences.h"

#include <mutex>

namespace pellumar::app::HotKeyPreferences {

namespace {

// Guards the list below; hold it for each use of replaced(), since the reference it returns
// carries no lock of its own.
std::mutex replacedMutex;
QStringList& replaced() {
  static QStringList list;
  return list;
}

}  // namespace

void save(const HotKeyConfiguration& shortcut, const QString& key, SettingsStore& defaults) {
  if (!shortcut.isValid()) return;
  defaults.setData(key, shortcut.toJson());
}

void save(const HotKeyConfiguration& shortcut, SettingsStore& defaults) { save(shortcut, dictationKey, defaults); }
void savePasteLast(const HotKeyConfiguration& shortcut, SettingsStore& defaults) { save(shortcut, pasteLastKey, defaults); }
void saveEditSelection(const HotKeyConfiguration& shortcut, SettingsStore& defaults) {
  save(shortcut, editSelectionKey, defaults);
}
void saveNextLanguage(const HotKeyConfiguration& shortcut, SettingsStore& defaults) {
  save(shortcut, nextLanguageKey, defaults);
}

HotKeyConfiguration load(const QString& key, const HotKeyConfiguration& fallback, SettingsStore& defaults) {
  const auto data = defaults.dataValue(key);
  if (!data) return fallback;
  // Data that does not read stays where it is: a later version may understand it.
  const auto decoded = HotKeyConfiguration::fromJson(*data);
  if (!decoded) return fallback;
  if (decoded->isValid()) return *decoded;
  save(fallback, key, defaults);
  {
    std::lock_guard lock(replacedMutex);
    replaced() << decoded->displayName() + QStringLiteral(" \u2192 ") + fallback.displayName();
  }
  return fallback;
}

void saveHoldKey(HoldKeyChoice key, SettingsStore& defaults) {
  defaults.setString(holdToDictateKeyKey, HoldKeyChoices::toString(key));
}

HoldKeyChoice loadHoldKey(const SettingsStore& defaults) {
  const auto raw = defaults.stringValue(holdToDictateKeyKey);
  if (!raw) return HoldKeyChoices::defaultChoice;
  return HoldKeyChoices::fromString(*raw).value_or(HoldKeyChoices::defaultChoice);
}

MouseTrigger loadMouseTrigger(const SettingsStore& defaults) {
  if (const auto button = defaults.integerValue(mouseTriggerButtonKey)) {
    // The range is checked before the cast to int, so a stored number too big for an int ends in
    // the default instead of wrapping into the allowed range.
    if (*button >= MouseTrigger::firstAllowed && *button <= MouseTrigger::lastAllowed) {
      return MouseTrigger{static_cast<int>(*button)};
    }
  }
  return MouseTrigger::defaultTrigger();
}

QStringList takeReplacedShortcuts() {
  std::lock_guard lock(replacedMutex);
  // Taking and emptying happen under one lock: an entry added at the same moment lands in this
  // result or in the next one, not in both.
  return std::exchange(replaced(), {});
}

}  // namespace pellumar::app::HotKeyPreferences
