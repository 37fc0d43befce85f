/*
 * Builds the bundle of callbacks and controllers through which the settings window reaches the
 * running application, and hands it to settingsWiring_. The callbacks capture a QPointer and look
 * up their targets at each call, while the identity defaults, state, model manager and onboarding
 * are dereferenced at once and must exist before this runs. Privacy changes, engine preparation
 * and the cancelling of a test elsewhere in the application do nothing useful until
 * settingsWiring_ is set.
 */
#include <QPointer>

#include "pellumar/platform/files/AppPaths.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

// The settings window's callbacks act on the live controllers; with the application gone they
// find nothing open and change nothing.
void PellumarApplication::makeSettingsWindowWiring() {
  QPointer<PellumarApplication> self(this);
  // Locations supplied from outside win; otherwise the XDG folders are used.
  auto locations = modelLocations_ ? modelLocations_
                                   : std::shared_ptr<const FileLocations>(std::make_shared<const platform::XdgFileLocations>());
  // Asked for at each call, because settings_ may still be null when the wiring is built.
  auto settings = [self] { return self ? self->settings_.get() : nullptr; };
  auto commitProfile = [self](const LanguageProfile& profile) -> std::optional<Status<QString>> {
    if (!self) return unexpected(tr("Pellumar is no longer running."));
    return self->applyLanguageProfile(profile);
  };
  auto writesWithoutWhisper = [self](const LanguageProfile& profile) { return self && self->writesWithoutWhisper(profile); };
  auto configureEngines = [self] {
    if (self) self->reconfigureEngines();
  };
  // The dictation being recorded, the one being transcribed and the one waiting in review.
  auto openHistoryRecords = [self] {
    std::vector<QUuid> open;
    if (!self || !self->pipeline_) return open;
    // An empty id is skipped. With a recording active, nothing transcribing and a review pending
    // that has an id, the list holds two ids, the recording's first.
    for (const auto& id : {self->controller_->activeHistoryID(), self->pipeline_->transcribingHistoryID()}) {
      if (id) open.push_back(*id);
    }
    if (const auto& pending = self->pipeline_->review().pending(); pending && pending->historyID)
      open.push_back(*pending->historyID);
    return open;
  };
  auto markNotPersisted = [self](const QUuid& id) {
    if (self && self->pipeline_) self->pipeline_->recoveryExpiry().markNonPersistent(id);
  };
  // Only whether a test id is set is passed on, as a bool.
  auto onboardingTestRuns = [self] { return self && self->controller_ && self->controller_->onboardingTestID(); };
  auto cancelRecording = [self] {
    if (self) self->controller_->cancelRecording(false);
  };
  SettingsWindowWiring::Controllers controllers{.identityDefaults = *identityDefaults_,
                                                .state = *state_,
                                                .models = *modelManager_,
                                                .onboarding = *onboarding_,
                                                .modelLocations = std::move(locations),
                                                .verifications = modelVerifications_,
                                                .engines = engines_.get()};
  controllers.settings = settings;
  controllers.commitProfile = commitProfile;
  controllers.writesWithoutWhisper = writesWithoutWhisper;
  controllers.configureEngines = configureEngines;
  controllers.openHistoryRecords = openHistoryRecords;
  controllers.markNotPersisted = markNotPersisted;
  controllers.onboardingTestRuns = onboardingTestRuns;
  controllers.cancelRecording = cancelRecording;
  settingsWiring_ = std::make_unique<SettingsWindowWiring>(std::move(controllers));
}

}  // namespace pellumar::app
