/*
 * Builds the plain-text support report from gathered facts and the stored settings. The caller
 * fills in the facts, with addThisComputer supplying the system and hardware part, and then passes
 * them to make. There the settings are read, the models folder is listed and the lines are joined
 * in a fixed order. Absent facts are mostly written as "?", so a gap stays visible in the report.
 */
#include "screens/aboutpage/DiagnosticReport.h"

#include <QDir>
#include <QSysInfo>
#include <algorithm>

#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/updates/UpdatePreferences.h"
#include "pellumar/platform/hardware/ComputerModel.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"

namespace pellumar::app {

namespace {
// Treats a present but empty string like a missing one.
QString orUnknown(const std::optional<QString>& value) {
  return value && !value->isEmpty() ? *value : QStringLiteral("?");
}
// Turns an empty answer into no value, the form in which the optional facts express "not known".
std::optional<QString> unlessEmpty(const QString& value) {
  return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
}  // namespace

QString DiagnosticReport::microphoneState(std::optional<PermissionStatus> status) {
  // No status at all is kept apart from notRequested, which reads "not asked yet".
  if (!status) return QStringLiteral("unknown");
  switch (*status) {
    case PermissionStatus::notRequested: return QStringLiteral("not asked yet");
    case PermissionStatus::restricted: return QStringLiteral("restricted");
    case PermissionStatus::denied: return QStringLiteral("denied");
    case PermissionStatus::allowed: return QStringLiteral("allowed");
  }
  return QStringLiteral("unknown");
}

QString DiagnosticReport::make(const Facts& facts, const SettingsStore& defaults) {
  const LanguageProfile profile = LanguagePreferences::load(defaults);
  // Without a kernel version the line is the distribution alone, so no dangling ", kernel " is
  // left at its end.
  const QString system = facts.kernelVersion.isEmpty()
                             ? orUnknown(unlessEmpty(facts.distribution))
                             : orUnknown(unlessEmpty(facts.distribution)) + QStringLiteral(", kernel ") + facts.kernelVersion;
  // The memory figure is bytes shifted right by 30, which is whole units of 1024 cubed, rounded
  // down: 17179869184 gives 16, and one byte less gives 15.
  QStringList lines{
      QStringLiteral("Pellumar ") + orUnknown(facts.version) + QStringLiteral(" (") + orUnknown(facts.build) + u')',
      system,
      QStringLiteral("Machine: ") + orUnknown(facts.productName) + QStringLiteral(", ") + orUnknown(facts.processor) +
          QStringLiteral(", ") + QString::number(facts.memoryBytes >> 30) + QStringLiteral(" GB"),
      QStringLiteral("Interface language: ") + orUnknown(facts.interfaceLanguage),
      QStringLiteral("Dictation language: ") + profile.inputLanguageCode,
      QStringLiteral("Voice model: ") + SelectedEnginePreferences::load(profile, defaults).value_or(QStringLiteral("automatic")),
      QStringLiteral("Formatting: ") + TranscriptFormattingModes::toString(TranscriptFormattingPreferences::read(defaults)),
      QStringLiteral("Microphone: ") + microphoneState(facts.microphone),
      QStringLiteral("Accessibility: ") + (facts.accessibilityAllowed ? QStringLiteral("allowed") : QStringLiteral("not allowed")),
      QStringLiteral("Check for updates automatically: ") +
          (UpdatePreferences::isAutomaticEnabled(defaults) ? QStringLiteral("on") : QStringLiteral("off")),
  };
  // Both an unlistable folder and an empty one drop the line, although downloadedModels tells the
  // two apart.
  if (const auto models = downloadedModels(facts.modelsFolder); models && !models->isEmpty())
    lines << QStringLiteral("Downloaded models: ") + models->join(QStringLiteral(", "));
  // Appends each summary as its own line; an empty list adds nothing.
  lines << facts.tensorSummaries;
  return lines.join(u'\n') + u'\n';
}

// Fills only the system and hardware fields. The version, language, permissions and models folder
// keep what the caller set.
void DiagnosticReport::addThisComputer(Facts& facts) {
  facts.distribution = QSysInfo::prettyProductName();
  facts.kernelVersion = QSysInfo::kernelVersion();
  facts.productName = unlessEmpty(platform::productName());
  facts.processor = unlessEmpty(platform::processorModelName());
  facts.memoryBytes = platform::LinuxHardwareInformation().physicalMemoryBytes();
}

std::optional<QStringList> DiagnosticReport::downloadedModels(const std::optional<QString>& modelsFolder) {
  if (!modelsFolder) return std::nullopt;
  const QDir folder(*modelsFolder);
  // A missing folder gives nullopt, while an existing empty one gives an empty list.
  if (!folder.exists()) return std::nullopt;
  QStringList names;
  // AllEntries covers files and folders alike. The System flag also brings in entries such as
  // broken symbolic links, so a damaged model link is still reported.
  for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (!name.startsWith(u'.')) names << name;
  }
  // Plain QString order, independent of the locale: capitals come before small letters, so "Zeta"
  // precedes "alpha".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pellumar::app
