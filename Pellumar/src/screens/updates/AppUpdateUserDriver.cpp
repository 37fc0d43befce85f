/*
 * Turns each outcome the platform updater reports into an UpdateAlert and hands it, with the
 * updater's acknowledgement, to AppUpdater::presentUpdateAlert. The static functions only build
 * the texts, from the error or from fixed strings. An install that already relaunched the
 * application shows no alert and is acknowledged at once.
 */
#include "screens/updates/AppUpdateUserDriver.h"

#include <QCoreApplication>

#include "screens/updates/AppUpdater.h"

namespace pellumar::app {

namespace {
QString ok() { return QCoreApplication::translate("AppUpdateUserDriver", "OK"); }
}  // namespace

UpdateAlert AppUpdateUserDriver::updateNotFoundAlert(const platform::UpdaterError& error) {
  return {error.description, error.recoverySuggestion, ok()};
}

UpdateAlert AppUpdateUserDriver::updaterErrorAlert(const platform::UpdaterError& error) {
  // Without a suggestion the description moves down to the informative text under a general
  // headline, so that the text is not left empty.
  if (!error.recoverySuggestion.isEmpty()) return {error.description, error.recoverySuggestion, ok()};
  return {QCoreApplication::translate("AppUpdateUserDriver", "Update Error!"), error.description, ok()};
}

UpdateAlert AppUpdateUserDriver::updateInstalledAlert() {
  return {QCoreApplication::translate("AppUpdateUserDriver", "Update Installed"),
          QCoreApplication::translate("AppUpdateUserDriver", "Pellumar has been updated."), ok()};
}

void AppUpdateUserDriver::showUpdateNotFound(const platform::UpdaterError& error, std::function<void()> acknowledge) {
  updater_.presentUpdateAlert(updateNotFoundAlert(error), std::move(acknowledge));
}

void AppUpdateUserDriver::showUpdaterError(const platform::UpdaterError& error, std::function<void()> acknowledge) {
  updater_.presentUpdateAlert(updaterErrorAlert(error), std::move(acknowledge));
}

void AppUpdateUserDriver::showUpdateInstalled(bool relaunched, std::function<void()> acknowledge) {
  // After a relaunch the user has seen the new version start: nothing more to say.
  if (relaunched) {
    // No alert will be dismissed to call this, so it is called here. Calling an empty
    // std::function would throw, hence the test.
    if (acknowledge) acknowledge();
    return;
  }
  updater_.presentUpdateAlert(updateInstalledAlert(), std::move(acknowledge));
}

}  // namespace pellumar::app
