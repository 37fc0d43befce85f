#pragma once

#include "pellumar/platform/updates/ApplicationUpdater.h"
#include "screens/updates/UpdateAlert.h"

namespace pellumar::app {

class AppUpdater;

// The updater's alerts in the application's own words, each shown through the updater's one alert
// (AppUpdater::presentUpdateAlert). Main thread.
class AppUpdateUserDriver final : public platform::ApplicationUpdaterUserDriver {
 public:
  explicit AppUpdateUserDriver(AppUpdater& updater) : updater_(updater) {}

  void showUpdateNotFound(const platform::UpdaterError& error, std::function<void()> acknowledge) override;
  void showUpdaterError(const platform::UpdaterError& error, std::function<void()> acknowledge) override;
  void showUpdateInstalled(bool relaunched, std::function<void()> acknowledge) override;

  // What each alert says.
  static UpdateAlert updateNotFoundAlert(const platform::UpdaterError& error);
  static UpdateAlert updaterErrorAlert(const platform::UpdaterError& error);
  static UpdateAlert updateInstalledAlert();

 private:
  AppUpdater& updater_;
};

}  // namespace pellumar::app
