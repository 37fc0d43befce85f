/*
 * Keeps one slot per shortcut kind, holding its configuration and, when registered, its live hot
 * key. install fills a slot at first, apply replaces its content, and setAllSuspended and release
 * act on what the slots hold. A slot's configuration can exist without a hot key, and apply still
 * counts it as taken. Settings are written only after a registration succeeded.
 */
#include "flow/trigger/GlobalShortcuts.h"

#include <QStringList>

#include "flow/trigger/HotKeyPreferences.h"

namespace pellumar::app {

GlobalShortcuts::GlobalShortcuts(Factory factory, SettingsStore& standardStore)
    : factory_(std::move(factory)), standardStore_(standardStore) {
  // A kind's enum value is its slot index, so the enum must keep counting from 0 and match the
  // array's size of 4.
  for (int kind = 0; kind < 4; ++kind) slots_[kind].configuration = defaultConfiguration(static_cast<ShortcutKind>(kind));
}

HotKeyConfiguration GlobalShortcuts::defaultConfiguration(ShortcutKind kind) {
  switch (kind) {
    case ShortcutKind::dictation:
      return HotKeyConfiguration::dictationDefault();
    case ShortcutKind::pasteLast:
      return HotKeyConfiguration::pasteLastDefault();
    case ShortcutKind::editSelection:
      return HotKeyConfiguration::editSelectionDefault();
    case ShortcutKind::nextLanguage:
      return HotKeyConfiguration::nextLanguageDefault();
  }
  return {};
}

QString GlobalShortcuts::settingsKey(ShortcutKind kind) {
  switch (kind) {
    case ShortcutKind::dictation:
      return HotKeyPreferences::dictationKey;
    case ShortcutKind::pasteLast:
      return HotKeyPreferences::pasteLastKey;
    case ShortcutKind::editSelection:
      return HotKeyPreferences::editSelectionKey;
    case ShortcutKind::nextLanguage:
      return HotKeyPreferences::nextLanguageKey;
  }
  return {};
}

std::optional<HotKeyError> GlobalShortcuts::install(ShortcutKind kind, const HotKeyConfiguration& stored) {
  auto& current = slot(kind);
  // Set before the attempt: when neither shortcut registers, the slot still keeps the stored
  // configuration without a hot key.
  current.configuration = stored;
  auto made = factory_(kind, stored);
  if (made) {
    current.hotKey = *made;
    return std::nullopt;
  }
  const auto fallback = defaultConfiguration(kind);
  if (stored == fallback) return made.error();
  auto fallbackMade = factory_(kind, fallback);
  // The error reported is that of the stored shortcut, the one the user chose, not that of the
  // default.
  if (!fallbackMade) return made.error();
  current.hotKey = *fallbackMade;
  current.configuration = fallback;
  HotKeyPreferences::save(fallback, settingsKey(kind), standardStore_);
  return std::nullopt;
}

Status<HotKeyError> GlobalShortcuts::apply(ShortcutKind kind, const HotKeyConfiguration& shortcut) {
  const auto refused = unexpected(HotKeyError::registrationFailed(shortcut.displayName()));
  if (!shortcut.isValid()) return refused;
  for (int other = 0; other < 4; ++other) {
    // Configurations are compared, not hot keys, so a shortcut that failed to register or was
    // released also blocks an equal one.
    if (other != static_cast<int>(kind) && slots_[other].configuration == shortcut) return refused;
  }
  auto& current = slot(kind);
  // The same shortcut is only resumed. Building it anew would try to register a combination that
  // this slot may itself still hold.
  if (current.hotKey && current.configuration == shortcut) return current.hotKey->setSuspended(false);
  auto made = factory_(kind, shortcut);
  if (!made) return unexpected(made.error());
  // The old registration gives its combination back before the new one takes the slot; should it
  // refuse, the slot keeps the old shortcut and the new one is released with `made`.
  if (current.hotKey) {
    if (auto released = current.hotKey->setSuspended(true); !released) return released;
  }
  // The suspension above is needed besides this replacement: a queued press may still own the old
  // object and delay its destructor.
  current.hotKey = *made;
  current.configuration = shortcut;
  HotKeyPreferences::save(shortcut, settingsKey(kind), standardStore_);
  return Done{};
}

std::vector<HotKeyError> GlobalShortcuts::setAllSuspended(bool suspended) {
  std::vector<HotKeyError> failures;
  for (auto& each : slots_) {
    // An empty slot is no failure, and a failing one does not stop the rest from being handled.
    if (!each.hotKey) continue;
    if (auto result = each.hotKey->setSuspended(suspended); !result) failures.push_back(result.error());
  }
  return failures;
}

// The configuration stays behind, so apply goes on refusing this combination for the other kinds.
void GlobalShortcuts::release(ShortcutKind kind) { slot(kind).hotKey.reset(); }

}  // namespace pellumar::app
