#pragma once

#include <QString>

// The keys of the trigger settings. They live in the process's standard store, whatever the
// runtime identity; the application's HotKeyPreferences reads and writes them, and the first-run
// check looks for the dictation shortcut to tell an existing user.
namespace pellumar::HotKeyPreferenceKeys {

inline const QString dictation = QStringLiteral("Pellumar.dictationHotKey");
inline const QString pasteLast = QStringLiteral("Pellumar.pasteLastHotKey");
inline const QString editSelection = QStringLiteral("Pellumar.editSelectionHotKey");
inline const QString nextLanguage = QStringLiteral("Pellumar.nextLanguageHotKey");
inline const QString holdToDictateEnabled = QStringLiteral("Pellumar.holdToDictate.enabled");
inline const QString holdToDictateKey = QStringLiteral("Pellumar.holdToDictate.key");
inline const QString mouseTriggerEnabled = QStringLiteral("Pellumar.mouseTrigger.enabled");
inline const QString mouseTriggerButton = QStringLiteral("Pellumar.mouseTrigger.button");

}  // namespace pellumar::HotKeyPreferenceKeys
