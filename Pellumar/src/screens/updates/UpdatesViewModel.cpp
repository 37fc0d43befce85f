/*
 * Mirrors AppUpdater's state and emits changed only when the mirror differs from it. The
 * constructor takes the first copy directly; later ones come through copyFromUpdater, queued by
 * AppUpdater::changed. setAutomaticEnabled writes through to the updater and brings its own flag
 * up to date without waiting for that.
 */
#include "screens/updates/UpdatesViewModel.h"

#ifndef PELLUMAR_VERSION
#define PELLUMAR_VERSION ""
#endif
// Written at every build (Pellumar/CMakeLists.txt), so that the number is the checkout's own.
#include "PellumarBuildNumber.h"

namespace pellumar::app {

UpdatesViewModel::UpdatesViewModel(AppUpdater& updater, QString installedVersion, QString installedBuild, QObject* parent)
    : QObject(parent),
      updater_(updater),
      installedVersion_(std::move(installedVersion)),
      installedBuild_(std::move(installedBuild)) {
  automaticEnabled_ = updater_.automaticallyCheckForUpdates();
  automaticAvailable_ = updater_.checksInBackground();
  lastCheck_ = updater_.lastUpdateCheckDate();
  updateInProgress_ = updater_.updateInProgress();
  // Delivered on a later turn of the event loop, as the updater's changes settle.
  connect(&updater_, &AppUpdater::changed, this, &UpdatesViewModel::copyFromUpdater, Qt::QueuedConnection);
}

QString UpdatesViewModel::bundleVersion() { return versionOrDefault(QStringLiteral(PELLUMAR_VERSION)); }
QString UpdatesViewModel::bundleBuild() { return buildOrDefault(QStringLiteral(PELLUMAR_BUILD_NUMBER)); }

void UpdatesViewModel::setAutomaticEnabled(bool enabled) {
  updater_.setAutomaticallyCheckForUpdates(enabled);
  // The updater's signal is queued, so the mirror still holds the old value here. Once it is
  // updated, the queued copy finds this flag equal and does not report it twice.
  if (automaticEnabled_ == updater_.automaticallyCheckForUpdates()) return;
  automaticEnabled_ = updater_.automaticallyCheckForUpdates();
  emit changed();
}

void UpdatesViewModel::copyFromUpdater() {
  const bool automatic = updater_.automaticallyCheckForUpdates();
  const bool available = updater_.checksInBackground();
  const bool inProgress = updater_.updateInProgress();
  const auto last = updater_.lastUpdateCheckDate();
  // Several signals in one turn queue several copies. When checkForUpdates also starts the
  // updater, changed is emitted twice: the first copy takes both changes and the second returns
  // here.
  if (automatic == automaticEnabled_ && available == automaticAvailable_ && inProgress == updateInProgress_ &&
      last == lastCheck_)
    return;
  automaticEnabled_ = automatic;
  automaticAvailable_ = available;
  updateInProgress_ = inProgress;
  lastCheck_ = last;
  emit changed();
}

}  // namespace pellumar::app
