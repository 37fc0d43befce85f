/*
 * Builds a plain-text report of facts about the computer, the application and its settings.
 * addSettings() sorts the stored values by type into listed pairs or a bare count, and make()
 * prints both, so addSettings() has to run before make() for the settings to appear.
 */
#include "aboutpage/DiagnosticReport.h"

#include <QVariant>
#include <algorithm>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

namespace {
QString orUnknown(const QString& value) { return value.isEmpty() ? QStringLiteral("unknown") : value; }
}  // namespace

QString DiagnosticReport::make(const Facts& facts) {
  QStringList lines{
      QStringLiteral("Pellumar diagnostic report"),
      QString(),
      QStringLiteral("Pellumar: %1 (%2)").arg(orUnknown(facts.version), orUnknown(facts.build)),
      QStringLiteral("Computer: %1").arg(orUnknown(facts.computerModel)),
      QStringLiteral("System: %1").arg(orUnknown(facts.systemVersion)),
      QStringLiteral("Kernel: %1 (%2)").arg(orUnknown(facts.kernel), orUnknown(facts.architecture)),
      QString(),
      QStringLiteral("Permissions"),
      QStringLiteral("  Microphone: %1").arg(orUnknown(facts.microphonePermission)),
      QStringLiteral("  Accessibility: %1").arg(orUnknown(facts.accessibilityPermission)),
      QString(),
      QStringLiteral("Settings"),
  };
  for (const auto& [key, value] : facts.settings) lines << QStringLiteral("  %1 = %2").arg(key, value);
  lines << QStringLiteral("  (%1 more not shown: texts and lists stay private)").arg(facts.otherSettingCount);
  return lines.join(u'\n') + u'\n';
}

void DiagnosticReport::addSettings(Facts& facts, const SettingsStore& store) {
  QStringList keys = store.allKeys();
  std::sort(keys.begin(), keys.end());
  for (const QString& key : keys) {
    const auto value = store.object(key);
    // A key without a value is neither listed nor counted.
    if (!value) continue;
    switch (value->typeId()) {
      case QMetaType::Bool: facts.settings.emplace_back(key, value->toBool() ? QStringLiteral("on") : QStringLiteral("off")); break;
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
      case QMetaType::Double: facts.settings.emplace_back(key, value->toString()); break;
      // Whatever is not a switch or one of these number types adds only to the count, so neither
      // its key nor its value reaches the report. A type added above has its values printed in
      // text that users send.
      default: ++facts.otherSettingCount;
    }
  }
}

}  // namespace pellumar::app
