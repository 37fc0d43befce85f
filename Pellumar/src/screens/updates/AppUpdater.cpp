/*
 * Carries a check from the user's request to its end: checkForUpdates marks it in progress and
 * arms a timer, presentUserInitiatedCheck asks the updater, and updateCycleFinished or
 * updateAborted clears the mark. Alerts take a separate path, a queue whose front is the one shown
 * and which acknowledgeAlert moves on.
 */
#include "screens/updates/AppUpdater.h"

#include <QLoggingCategory>

#include "pellumar/core/updates/UpdatePreferences.h"

namespace pellumar::app {

namespace {
Q_LOGGING_CATEGORY(updatesLog, "com.pellumar.app.updates")
}  // namespace

AppUpdater::AppUpdater(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      automaticallyCheckForUpdates_(UpdatePreferences::isAutomaticEnabled(*services_.defaults)) {
  deferredCheck_.setSingleShot(true);
  deferredCheck_.setInterval(0);
  connect(&deferredCheck_, &QTimer::timeout, this, &AppUpdater::presentUserInitiatedCheck);
}

// Members go in reverse order of declaration, so without the reset alerts_ and deferredCheck_
// would be destroyed before updater_.
AppUpdater::~AppUpdater() {
  // The updater may still hold acknowledgements into this object: it goes first.
  updater_.reset();
}

void AppUpdater::start() {
  if (updater_) return;
  if (!services_.makeUpdater) return;
  // Both stay local until the start has succeeded. A failure leaves updater_ null, so a later call
  // tries again, and the updater, declared second, is destroyed before the driver it was given.
  auto driver = std::make_unique<AppUpdateUserDriver>(*this);
  auto updater = services_.makeUpdater(*this, *driver);
  if (!updater) return;
  if (auto started = updater->start(); !started) {
    qCCritical(updatesLog, "Could not start the updater: %s", qUtf8Printable(started.error().description));
    return;
  }
  updater->setAutomaticallyChecksForUpdates(automaticallyCheckForUpdates_);
  lastUpdateCheckDate_ = updater->lastUpdateCheckDate();
  driver_ = std::move(driver);
  updater_ = std::move(updater);
  emit changed();
}

void AppUpdater::setAutomaticallyCheckForUpdates(bool automatic) {
  automaticallyCheckForUpdates_ = automatic;
  // Before the updater has started the choice is only stored; start() hands it over.
  if (updater_) updater_->setAutomaticallyChecksForUpdates(automatic);
  UpdatePreferences::setAutomaticEnabled(automatic, *services_.defaults);
  emit changed();
}

void AppUpdater::checkForUpdates() {
  if (!updater_) start();
  if (!updater_ || !updater_->canCheckForUpdates()) return;
  updateInProgress_ = true;
  emit changed();
  // A later turn of the event loop; a pending one is replaced, so two asks make one check.
  deferredCheck_.start();
}

void AppUpdater::presentUserInitiatedCheck() {
  // Asked again, because the answer may have changed since checkForUpdates. If no check can begin,
  // the mark is cleared here, as no cycle follows to clear it.
  if (updater_ && updater_->canCheckForUpdates()) {
    updater_->checkForUpdates();
    return;
  }
  updateInProgress_ = false;
  emit changed();
}

void AppUpdater::presentUpdateAlert(UpdateAlert alert, std::function<void()> acknowledgement) {
  alerts_.push_back({std::move(alert), std::move(acknowledgement)});
  services_.presentAlertHost();
  // A second alert leaves the front as it was, so nothing is signalled until acknowledgeAlert
  // brings it forward.
  if (alerts_.size() == 1) emit alertChanged();
}

void AppUpdater::acknowledgeAlert() {
  if (alerts_.empty()) return;
  // Taken out of the queue before its acknowledgement runs, since that call may present another
  // alert, which must find the queue already moved on.
  ShownAlert shown = std::move(alerts_.front());
  alerts_.pop_front();
  emit alertChanged();
  if (shown.acknowledgement) shown.acknowledgement();
}

std::optional<UpdateAlert> AppUpdater::alert() const {
  if (alerts_.empty()) return std::nullopt;
  return alerts_.front().alert;
}

QSet<QString> AppUpdater::allowedChannels() {
  return UpdateChannels::allowedUpdateChannels(UpdatePreferences::channel(*services_.defaults));
}

std::optional<QString> AppUpdater::feedAddress() {
  if (services_.feedAddress.isEmpty()) return std::nullopt;
  return services_.feedAddress;
}

void AppUpdater::updateCycleFinished(const std::optional<platform::UpdaterError>&) {
  updateInProgress_ = false;
  // updater_ is null until start() has succeeded and again while the destructor resets it.
  lastUpdateCheckDate_ = updater_ ? updater_->lastUpdateCheckDate() : std::nullopt;
  emit changed();
}

void AppUpdater::updateAborted(const platform::UpdaterError&) {
  updateInProgress_ = false;
  emit changed();
}

}  // namespace pellumar::app
