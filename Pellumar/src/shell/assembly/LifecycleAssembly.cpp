// Privacy changes, settings edited while running, and the bounded clean-up at quit.
#include "shell/PellumarApplication.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include "pellumar/core/base/Log.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "screens/overlay/OverlayPreferences.h"
#include "shell/lifecycle/UnfinishedDictationAtQuit.h"

PELLUMAR_DECLARE_LOG_CATEGORY(applicationLog)

namespace pellumar::app {

// Does nothing until makeSettingsWindowWiring has built settingsWiring_, so a change that arrives
// earlier is dropped here. The history reaction below ends in this method too, when the switch is
// edited in the file.
void PellumarApplication::handlePrivacyChanged() {
  if (settingsWiring_) settingsWiring_->handlePrivacyChanged();
}

// Each reaction pairs a read, which reduces the stored setting to one QVariant, with an apply,
// which carries that setting into the running objects. The closures hold a QPointer: once the
// application is gone, a read gives an invalid QVariant and an apply changes nothing.
std::vector<LiveSettings::Reaction> PellumarApplication::liveSettingsReactions() {
  QPointer<PellumarApplication> self(this);
  auto historyEnabled = [self]() -> QVariant {
    return self ? storage::HistoryPreferences(*self->identityDefaults_).isHistoryEnabled() : QVariant();
  };
  auto languageProfile = [self]() -> QVariant {
    return self ? LanguagePreferences::load(*self->identityDefaults_).id() : QVariant();
  };
  LiveSettings::Reaction history;
  history.read = historyEnabled;
  history.apply = [self] {
    if (self) self->handlePrivacyChanged();
  };
  // A language chosen while a dictation runs waits for its end, as one chosen from the menu.
  LiveSettings::Reaction language;
  language.read = languageProfile;
  language.apply = [self] {
    if (!self) return;
    // The read gives only the profile's id, so the whole profile is loaded again here.
    const LanguageProfile profile = LanguagePreferences::load(*self->identityDefaults_);
    // Either condition is enough to wait: with the capture running but the state not yet busy, the
    // profile is only set aside as pending, and the menu and the engine selection stay as they
    // are.
    if (self->state_->isBusy() || self->recorder_->isCaptureRunning()) {
      self->state_->setPendingLanguageProfile(profile);
      return;
    }
    // The state has to change first, because refreshLanguageItems takes the title and the check
    // mark from it.
    self->state_->setLanguageProfile(profile);
    self->refreshLanguageItems();
    self->modelManager_->refreshEngineSelection();
  };
  // A dot style edited in the file is announced as one chosen on the Dictation page is: the
  // overlay's matrices read the stored style only when an overlay setting is announced.
  LiveSettings::Reaction dotStyle;
  dotStyle.read = [self]() -> QVariant {
    return self ? QVariant(static_cast<int>(OverlayPreferences::loadDotStyle(*self->identityDefaults_))) : QVariant();
  };
  dotStyle.apply = [self] {
    if (self) self->overlayNotifications_.postDidChange();
  };
  return {std::move(history), std::move(language), std::move(dotStyle)};
}

// Each step tells the sequence it is finished by calling next, at once when there is nothing to
// wait for and otherwise from a continuation. The order matters: the preview, the long dictation
// and the bookkeeping come before the unfinished dictation's records are closed, and the engines
// are shut down after that.
std::vector<ApplicationTermination::NamedStep> PellumarApplication::terminationSteps() {
  QPointer<PellumarApplication> self(this);
  using Next = std::function<void()>;
  return {
      {QStringLiteral("live preview"),
       [self](Next next) {
         if (self && self->pipeline_) {
           self->pipeline_->livePreview().invalidateTimer();
           // A whole-recording reading still running keeps no copy of the recording.
           self->pipeline_->liveCompletion().endReading();
         }
         next();
       }},
      {QStringLiteral("long dictation"),
       [self](Next next) {
         if (self) self->longDictation_->endLongDictation();
         next();
       }},
      {QStringLiteral("local text model"), [](Next next) { next(); }},
      {QStringLiteral("history bookkeeping"),
       [self](Next next) {
         // Empty without a pipeline or when it reports no bookkeeping; the step then ends straight
         // away.
         std::optional<QFuture<void>> running = self ? self->historyBookkeeping() : std::nullopt;
         if (!running) {
           next();
           return;
         }
         // A future exists only if self was set above, so the context is not null here. Giving it
         // as context runs next on the application object's thread, not on the one that finished
         // the work.
         running->then(self.data(), [next] { next(); });
       }},
      {QStringLiteral("unfinished dictation"),
       [self](Next next) {
         if (!self) {
           next();
           return;
         }
         // Shared, because the recorder's callback and then the store's work use it after this
         // step has returned.
         auto unfinished = std::make_shared<UnfinishedDictationAtQuit>();
         unfinished->recordingHistoryID = self->controller_->takeActiveHistoryID();
         unfinished->transcribingHistoryID = self->pipeline_ ? self->pipeline_->transcribingHistoryID() : std::nullopt;
         storage::HistoryPreferences preferences(*self->identityDefaults_);
         unfinished->historyEnabled = preferences.isHistoryEnabled();
         unfinished->retainsFailedAudio = preferences.retainsFailedAudio();
         unfinished->nonPersistentHistoryIDs = self->pipeline_ ? self->pipeline_->nonPersistentHistoryIDs() : QSet<QUuid>();
         self->recorder_->stop(false, [self, unfinished, next](std::optional<DictationRecorder::RecordedAudio> recorded) {
           if (!self) return next();
           unfinished->recorded = std::move(recorded);
           const QDateTime now = QDateTime::currentDateTime();
           // Without an open store there is no queue to wait behind, so the closing runs right
           // here with a null vault, still with the recorded audio and the history switches.
           if (!self->history_->isOpen()) {
             closeUnfinishedDictationAtQuit(nullptr, *unfinished, now);
             return next();
           }
           // The records are closed on the store's queue, behind the work already asked for.
           self->history_->onStore(
               [unfinished, now](DictationHistoryAccess::OpenedStore vault) {
                 // An opening error becomes a null vault, the same input as on the path without an
                 // open store.
                 closeUnfinishedDictationAtQuit(vault ? *vault : nullptr, *unfinished, now);
                 return Done{};
               },
               [next](Done) { next(); });
         });
       }},
      {QStringLiteral("engines"),
       [self](Next next) {
         if (!self) {
           next();
           return;
         }
         // A file transcription holds the engines for its whole recording: it is stopped first.
         if (self->fileTranscriptions_) self->fileTranscriptions_->stopForQuit();
         self->engineHost_->shutDown().then(self.data(), [next] { next(); });
       }},
      {QStringLiteral("event monitors"), [](Next next) { next(); }},
  };
}

void PellumarApplication::quit() {
  // Quit can be asked for more than once, from the tray menu and from the settings window. The
  // steps are set only before the first request, so a second call does not replace a sequence
  // already running.
  if (!termination_->hasStarted()) {
    qCInfo(applicationLog, "Quitting");
    termination_->setSteps(terminationSteps());
  }
  QPointer<PellumarApplication> self(this);
  termination_->request([self] {
    qCInfo(applicationLog, "Clean-up done");
    // The marker goes only after the clean-up, just before the event loop is told to end. Both the
    // application and its activity may be missing by then.
    if (auto* activity = self ? self->state_->activity() : nullptr) activity->removeOwnMarker();
    QCoreApplication::quit();
  });
}

}  // namespace pellumar::app
