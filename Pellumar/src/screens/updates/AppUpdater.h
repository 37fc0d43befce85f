#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/updates/ApplicationUpdater.h"
#include "screens/updates/AppUpdateUserDriver.h"
#include "screens/updates/UpdateAlert.h"

namespace pellumar::app {

// The application's side of the system's updater: it starts the updater once, keeps the automatic
// switch in the settings, runs the checks the user asks for (one at a time, on a later turn of the
// event loop) and shows the updater's alerts one after another, each until the user dismisses it.
// One per application. Main thread.
class AppUpdater final : public QObject, private platform::ApplicationUpdaterDelegate {
  Q_OBJECT
  Q_PROPERTY(bool automaticallyCheckForUpdates READ automaticallyCheckForUpdates WRITE setAutomaticallyCheckForUpdates
                 NOTIFY changed)
  Q_PROPERTY(bool updateInProgress READ updateInProgress NOTIFY changed)
  Q_PROPERTY(bool showsAlert READ showsAlert NOTIFY alertChanged)
  Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
  Q_PROPERTY(QString alertInformativeText READ alertInformativeText NOTIFY alertChanged)
  Q_PROPERTY(QString alertButton READ alertButton NOTIFY alertChanged)

 public:
  struct Services {
    // The running identity's settings, where the update choices are kept.
    std::shared_ptr<SettingsStore> defaults;
    platform::MakeApplicationUpdater makeUpdater;
    // Brings the window that draws the alerts to the front.
    RequiredHook<void()> presentAlertHost{"AppUpdater.Services.presentAlertHost"};
    // The update feed's address as the build names it; empty: none.
    QString feedAddress;
  };

  explicit AppUpdater(Services services, QObject* parent = nullptr);
  ~AppUpdater() override;

  // Makes and starts the updater, once; a failure is logged and the next check tries again.
  void start();
  // A check the user asked for. Two asks before the first has begun make one check.
  Q_INVOKABLE void checkForUpdates();
  // The deferred half of checkForUpdates.
  void presentUserInitiatedCheck();
  // Shows `alert` (after any alert still shown) and calls `acknowledgement` when it is dismissed.
  void presentUpdateAlert(UpdateAlert alert, std::function<void()> acknowledgement);
  // The user dismissed the alert shown.
  Q_INVOKABLE void acknowledgeAlert();

  bool automaticallyCheckForUpdates() const { return automaticallyCheckForUpdates_; }
  void setAutomaticallyCheckForUpdates(bool automatic);
  bool updateInProgress() const { return updateInProgress_; }
  // Whether the started updater looks for new versions by itself; not before it has started.
  bool checksInBackground() const { return updater_ && updater_->checksInBackground(); }
  std::optional<QDateTime> lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
  bool hasStarted() const { return updater_ != nullptr; }
  bool showsAlert() const { return !alerts_.empty(); }
  std::optional<UpdateAlert> alert() const;
  QString alertMessage() const { return showsAlert() ? alerts_.front().alert.message : QString(); }
  QString alertInformativeText() const { return showsAlert() ? alerts_.front().alert.informativeText : QString(); }
  QString alertButton() const { return showsAlert() ? alerts_.front().alert.button : QString(); }

  // What the updater asks of the application, answered as the updater would be answered.
  QSet<QString> allowedChannels() override;
  std::optional<QString> feedAddress() override;

 signals:
  void changed();
  void alertChanged();

 private:
  struct ShownAlert {
    UpdateAlert alert;
    std::function<void()> acknowledgement;
  };

  bool mayCheckForUpdates() override { return true; }
  void updateCycleFinished(const std::optional<platform::UpdaterError>& error) override;
  void updateAborted(const platform::UpdaterError& error) override;

  Services services_;
  bool automaticallyCheckForUpdates_;
  bool updateInProgress_ = false;
  std::optional<QDateTime> lastUpdateCheckDate_;
  std::unique_ptr<AppUpdateUserDriver> driver_;
  std::unique_ptr<platform::ApplicationUpdater> updater_;
  QTimer deferredCheck_;
  std::deque<ShownAlert> alerts_;
};

}  // namespace pellumar::app
