/*
 * Finds the desktop entry of a dictation's target application and turns its icon value into
 * something drawable, with an empty result wherever a lookup finds nothing.
 */
#include "screens/historypage/TargetApplications.h"

#include <QDir>
#include <QUrl>

namespace pellumar::app {

TargetApplicationIcon TargetApplicationIcon::fromEntry(const QString& entryIcon) {
  if (entryIcon.isEmpty()) return {};
  if (QDir::isAbsolutePath(entryIcon)) return {QUrl::fromLocalFile(entryIcon).toString(), {}};
  return {{}, entryIcon};
}

std::optional<platform::DesktopApplication> TargetApplications::find(const QString& applicationId) const {
  if (!applications_ || applicationId.isEmpty()) return std::nullopt;
  return applications_->find(applicationId);
}

std::optional<platform::DesktopApplication> TargetApplications::ofRecord(const storage::DictationRecord& record) const {
  // An identity that is missing, empty or without an entry falls through to the name, which goes
  // through the same lookup.
  if (auto found = find(record.targetBundleID.value_or(QString()))) return found;
  return find(record.targetAppName.value_or(QString()));
}

TargetApplicationIcon TargetApplications::icon(const QString& applicationId) const {
  const auto found = find(applicationId);
  return found ? TargetApplicationIcon::fromEntry(found->icon) : TargetApplicationIcon{};
}

}  // namespace pellumar::app
