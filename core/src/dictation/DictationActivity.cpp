/*
 * Lets processes see whether any of them is dictating, through named markers in one shared
 * directory. A process holds its own marker while active, and isActive looks for a held one among
 * all names there. held_ keeps this process's hold, and lock_ guards it in publish and
 * removeOwnMarker.
 */
#include "pellumar/core/dictation/DictationActivity.h"

#include <QDir>
#include <algorithm>

#include "pellumar/core/identity/RuntimeIdentity.h"

namespace pellumar {

namespace {

const char markerPrefix[] = "dictation-";
const char markerExtension[] = "lock";

// Tests the text after the last dot, so "dictation-412.lock" passes and "dictation-412.lock.tmp"
// does not. The middle part is not checked.
bool isMarkerName(const QString& name) {
  const int dot = name.lastIndexOf(u'.');
  return name.startsWith(QLatin1String(markerPrefix)) && dot >= 0 && name.mid(dot + 1) == QLatin1String(markerExtension);
}

}  // namespace

DictationActivity::DictationActivity(QString directory, std::shared_ptr<ActivityMarkers> markers)
    : directory_(std::move(directory)), markers_(std::move(markers)) {}

Expected<std::unique_ptr<DictationActivity>, FileSystemError> DictationActivity::create(
    const FileLocations& locations, const BundleIdentifierPolicy& policy, std::shared_ptr<ActivityMarkers> markers) {
  auto root = RuntimeIdentity::applicationSupportRoot(locations, policy);
  if (!root) return unexpected(root.error());
  return std::make_unique<DictationActivity>(QDir(*root).filePath(QStringLiteral("Runtime")), std::move(markers));
}

DictationActivity::~DictationActivity() = default;

void DictationActivity::publish(bool active) {
  std::lock_guard guard(lock_);
  if (!active) {
    held_.reset();
    return;
  }
  // A repeated start keeps the existing hold. If an earlier attempt left held_ empty, this one
  // tries again.
  if (held_) return;
  held_ = markers_->hold(directory_, ownMarkerName());
}

// The process identifier keeps running processes from sharing a name: 412 gives
// "dictation-412.lock".
QString DictationActivity::ownMarkerName() const {
  return QLatin1String(markerPrefix) + QString::number(markers_->processIdentifier()) + u'.' +
         QLatin1String(markerExtension);
}

void DictationActivity::removeOwnMarker() {
  std::lock_guard guard(lock_);
  // The hold must go first, because the next call removes a marker only when it is unheld.
  held_.reset();
  markers_->removeUnheld(directory_, ownMarkerName());
}

int DictationActivity::removeMarkersOfEndedProcesses() {
  int removed = 0;
  for (const QString& name : markers_->names(directory_)) {
    if (isMarkerName(name) && markers_->removeUnheld(directory_, name)) ++removed;
  }
  return removed;
}

// A marker's presence is not enough; one left behind without a holder is ignored. This process's
// own held marker counts too.
bool DictationActivity::isActive() const {
  const QStringList names = markers_->names(directory_);
  return std::any_of(names.cbegin(), names.cend(),
                     [this](const QString& name) { return isMarkerName(name) && markers_->isHeld(directory_, name); });
}

bool DictationActivity::isDictating(const DictationPhase& phase, bool isStartingRecording, bool isStoppingRecording) {
  // The flags win over the phase, so an idle phase with a recording about to start already counts
  // as dictating.
  if (isStartingRecording || isStoppingRecording) return true;
  switch (phase.kind) {
    case DictationPhase::Kind::listening:
    case DictationPhase::Kind::transcribing:
    case DictationPhase::Kind::reviewing:
    case DictationPhase::Kind::inserting:
      return true;
    case DictationPhase::Kind::idle:
    case DictationPhase::Kind::success:
    case DictationPhase::Kind::error:
      break;
  }
  return false;
}

}  // namespace pellumar
