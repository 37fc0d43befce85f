/*
 * Builds the finishing hint from the trigger settings in the store, taking one route for a mouse
 * button and another for a hold key.
 */
#include "shell/dictation/LockedHint.h"

#include <QCoreApplication>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/trigger/MouseTrigger.h"

namespace pellumar::app {

std::optional<QString> lockedHint(HoldSource source, const SettingsStore& standardStore, const QString& interfaceLanguage) {
  if (source == HoldSource::mouse) {
    // The language check below is a prefix test, so "de-AT" counts as German too, while "en-US"
    // gets the name in lower case.
    QString name = HotKeyPreferences::loadMouseTrigger(standardStore).displayName();
    // Nouns keep their capital letter in German.
    if (!interfaceLanguage.startsWith(QStringLiteral("de"))) name = name.toLower();
    return QCoreApplication::translate("LockedHint", "Locked · press the %1 to finish").arg(name);
  }
  const auto raw = standardStore.stringValue(HotKeyPreferences::holdToDictateKeyKey);
  if (!raw) return std::nullopt;
  // Saved text that matches no known key gives no hint, like a missing setting.
  const auto key = HoldKeyChoices::fromString(*raw);
  if (!key || *key == HoldKeyChoice::function) return std::nullopt;
  return QCoreApplication::translate("LockedHint", "Locked · tap %1 to finish").arg(HoldKeyChoices::displayName(*key));
}

}  // namespace pellumar::app
