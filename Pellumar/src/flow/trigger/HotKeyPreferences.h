#pragma once

#include <QString>
#include <QStringList>

#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/core/trigger/HotKeyPreferenceKeys.h"
#include "pellumar/core/trigger/MouseTrigger.h"
#include "pellumar/core/settings/SettingsStore.h"

// Reading and writing the trigger settings. They live in the process's standard store, whatever
// the runtime identity; every operation takes that store as its last argument.
namespace pellumar::app::HotKeyPreferences {

inline const QString& dictationKey = HotKeyPreferenceKeys::dictation;
inline const QString& pasteLastKey = HotKeyPreferenceKeys::pasteLast;
inline const QString& editSelectionKey = HotKeyPreferenceKeys::editSelection;
inline const QString& nextLanguageKey = HotKeyPreferenceKeys::nextLanguage;
inline const QString& holdToDictateEnabledKey = HotKeyPreferenceKeys::holdToDictateEnabled;
inline const QString& holdToDictateKeyKey = HotKeyPreferenceKeys::holdToDictateKey;
inline const QString& mouseTriggerEnabledKey = HotKeyPreferenceKeys::mouseTriggerEnabled;
inline const QString& mouseTriggerButtonKey = HotKeyPreferenceKeys::mouseTriggerButton;

// Writes a valid shortcut as its JSON; an invalid one writes nothing.
void save(const HotKeyConfiguration& shortcut, const QString& key, SettingsStore& defaults);
void save(const HotKeyConfiguration& shortcut, SettingsStore& defaults);
void savePasteLast(const HotKeyConfiguration& shortcut, SettingsStore& defaults);
void saveEditSelection(const HotKeyConfiguration& shortcut, SettingsStore& defaults);
void saveNextLanguage(const HotKeyConfiguration& shortcut, SettingsStore& defaults);

// The stored shortcut; the fallback when none is stored or it can't be read. A stored shortcut
// that reads but is invalid is replaced by the fallback in the store, and the replacement noted.
HotKeyConfiguration load(const QString& key, const HotKeyConfiguration& fallback, SettingsStore& defaults);

void saveHoldKey(HoldKeyChoice key, SettingsStore& defaults);
// The stored hold key; Fn when none is stored or the value is unknown.
HoldKeyChoice loadHoldKey(const SettingsStore& defaults);
// The stored button when it can be a trigger, otherwise the middle button (not rewritten).
MouseTrigger loadMouseTrigger(const SettingsStore& defaults);

// One entry ("old → new") per stored shortcut replaced since the last call, in order; the list
// is emptied, so that each replacement is told once, by the application that made it.
QStringList takeReplacedShortcuts();

}  // namespace pellumar::app::HotKeyPreferences
