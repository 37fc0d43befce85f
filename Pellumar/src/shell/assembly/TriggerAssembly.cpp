// The triggers: the shortcuts, the keys that confirm or cancel, the hold key and the mouse trigger.
#include "shell/PellumarApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

#include "pellumar/core/base/Log.h"
#include "shell/dictation/LockedHint.h"

PELLUMAR_DECLARE_LOG_CATEGORY(applicationLog)

namespace pellumar::app {

// Runs once the stores, state and controller exist, because the wiring below dereferences them. It
// moves members out of platform, so the caller must not count on hotKeys, eventTaps or
// eventMonitors there afterwards.
void PellumarApplication::assembleTriggers(Platform& platform) {
  // The callbacks hold this guarded pointer, which turns null when the application object is
  // destroyed, so a late key press does nothing. Members that may still be absent, such as
  // pipeline_ or overlayWiring_, are tested on each call, so they can be built after the triggers.
  QPointer<PellumarApplication> self(this);
  hotKeys_ = std::move(platform.hotKeys);
  ShortcutWiring::Actions actions;
  actions.toggleRecording = [self] {
    if (self) self->controller_->toggleRecording();
  };
  actions.pasteLast = [self] {
    if (self) self->pasteLastTranscript();
  };
  actions.toggleEditSelection = [self] {
    if (self) self->controller_->toggleEditSelection();
  };
  actions.selectNextLanguage = [self] {
    if (self) self->languages_->selectNextLanguage();
  };
  actions.showError = [self](const QString& message) {
    if (self) self->showError(message);
  };
  // The warning is logged even when neither settings surface exists; each surface that does exist
  // gets the same message.
  actions.setShortcutError = [self](const QString& message) {
    qCWarning(applicationLog, "Shortcut error: %s", qUtf8Printable(message));
    if (self && self->settings_) self->settings_->showShortcutError(message);
    if (self && self->shortcutSettings_) self->shortcutSettings_->model().setShortcutError(message);
  };
  actions.isCapturingAnyShortcut = [self] {
    return self && self->shortcutSettings_ && self->shortcutSettings_->model().isCapturingAnyShortcut();
  };
  actions.setShowsLanguageBadge = [self](bool shows) {
    if (self) self->state_->setShowsLanguageBadge(shows);
  };
  actions.dictationShortcutChanged = [self] {
    if (self) self->refreshStartStopTitle();
  };
  // Takes hotKeys_ and not platform.hotKeys, which was moved from above.
  shortcuts_ = std::make_unique<ShortcutWiring>(hotKeys_, *standardStore_, *identityDefaults_, std::move(actions));

  if (platform.eventTaps) {
    ReviewAndCancelKeys::Actions keys;
    keys.cancelDictation = [self] {
      if (self) self->controller_->cancelRecording(false);
    };
    keys.confirmReview = [self] {
      if (self && self->pipeline_) self->pipeline_->review().confirmReview();
    };
    keys.discardReview = [self] {
      if (self && self->pipeline_) self->pipeline_->review().discardReview();
    };
    keys.showCancelHint = [self](const QString& hint) {
      // A hint already there (a locked hold's) says more than how to cancel.
      if (self && !self->state_->listeningHint()) self->state_->setListeningHint(hint);
    };
    reviewAndCancelKeys_ = std::make_unique<ReviewAndCancelKeys>(platform.eventTaps, hotKeys_, std::move(keys));
    // Keys typed into this application's own windows are never taken from them.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      // The signal below reports changes alone, so the state at this moment has to be set by hand
      // first.
      reviewAndCancelKeys_->setOwnWindowFocused(gui->applicationState() == Qt::ApplicationActive);
      connect(gui, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
        if (!self || !self->reviewAndCancelKeys_) return;
        self->reviewAndCancelKeys_->setOwnWindowFocused(state == Qt::ApplicationActive);
      });
    }
  }
  // These copies must come before the hold triggers are built, since that step moves both services
  // out of platform.
  captureTaps_ = platform.eventTaps;
  eventMonitors_ = platform.eventMonitors;
  if (platform.eventTaps && platform.eventMonitors) {
    HoldTriggers::Services holds{*state_, *controller_, *standardStore_, std::move(platform.eventTaps),
                                 std::move(platform.eventMonitors)};
    // Reads the shortcut at the time of the call, so a changed dictation shortcut counts without
    // rebuilding the hold triggers.
    holds.dictationModifiers = [self] {
      return self ? self->shortcuts_->configuration(ShortcutKind::dictation).modifiers : HotKeyModifiers{};
    };
    // Turns a delay into a point in time on the application's clock: 0.25 seconds becomes now plus
    // 250 ms. No value passes on none, which lifts the earlier limit.
    holds.setHUDRevealIn = [self](std::optional<double> seconds) {
      if (!self || !self->overlayWiring_) return;
      self->overlayWiring_->setHUDRevealNotBefore(
          seconds ? std::optional<QDateTime>(self->clock_.now().addMSecs(qRound64(*seconds * 1000))) : std::nullopt);
    };
    holds.revealHUDNow = [self] {
      if (self && self->overlayWiring_) self->overlayWiring_->revealHUDNow();
    };
    // The hint follows the first interface language of the locale; with an empty list, value(0)
    // gives an empty string and not a failed access.
    holds.lockedHint = [self](HoldSource source) {
      return self ? lockedHint(source, *self->standardStore_, QLocale().uiLanguages().value(0)) : std::optional<QString>();
    };
    holds.closeNotchPeek = [self] {
      if (self && self->overlayWiring_) self->overlayWiring_->closeNotchPeek();
    };
    holdTriggers_ = std::make_unique<HoldTriggers>(std::move(holds));
  }
}

}  // namespace pellumar::app
