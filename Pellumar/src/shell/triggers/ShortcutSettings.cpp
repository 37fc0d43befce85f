/*
 * Builds the Shortcuts screen's model from the stored triggers and routes its changes to the live
 * shortcuts and the hold triggers. On Wayland it also sets up guidance for binding keys in the
 * desktop's settings and asks the shortcuts portal whether it is available. That answer picks the
 * route by which the hold key arrives, and an available portal is then asked to bind three
 * shortcuts, whose activations are passed on by id. The signal connections hang on the guidance
 * object, so they end with it.
 */
#include "shell/triggers/ShortcutSettings.h"

#include <QTimer>

#include <QDBusConnection>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/platform/desktop/DesktopSession.h"
#include "screens/shortcuts/DesktopHoldBinding.h"
#include "screens/shortcuts/DesktopShortcutBinding.h"

namespace pellumar::app {

ShortcutSettings::ShortcutSettings(ShortcutWiring& shortcuts, HoldTriggers* holdTriggers,
                                   const SettingsStore& triggerDefaults, std::shared_ptr<platform::EventTapService> taps,
                                   Settings settings)
    : shortcuts_(shortcuts), holdTriggers_(holdTriggers), desktopCancelPressed_(std::move(settings.desktopCancelPressed)),
      desktopCancelShortcutBound_(std::move(settings.desktopCancelShortcutBound)) {
  // The four shortcuts come from the wiring, which has already loaded them; the hold key and mouse
  // trigger are read from the store. A trigger whose enabled setting is missing starts switched
  // off.
  ShortcutSettingsModel::Initial initial;
  initial.dictation = shortcuts.configuration(ShortcutKind::dictation);
  initial.pasteLast = shortcuts.configuration(ShortcutKind::pasteLast);
  initial.editSelection = shortcuts.configuration(ShortcutKind::editSelection);
  initial.nextLanguage = shortcuts.configuration(ShortcutKind::nextLanguage);
  initial.holdToDictateEnabled = triggerDefaults.boolValue(HotKeyPreferences::holdToDictateEnabledKey).value_or(false);
  initial.holdKey = HotKeyPreferences::loadHoldKey(triggerDefaults);
  initial.mouseTriggerEnabled = triggerDefaults.boolValue(HotKeyPreferences::mouseTriggerEnabledKey).value_or(false);
  initial.mouseTrigger = HotKeyPreferences::loadMouseTrigger(triggerDefaults);
  // A Wayland desktop shows an application no key or button meant for another window.
  initial.desktopLetsWatchInput = platform::currentDesktopSession() != platform::DesktopSessionKind::wayland;

  ShortcutSettingsModel::Delegate delegate;
  // The callback is copied into the lambda and outlives the settings argument. It runs only after
  // the wiring accepted the shortcut; a refusal goes back to the model as the status.
  delegate.applyShortcut = [&shortcuts, applied = settings.shortcutApplied](ShortcutKind kind,
                                                                             const HotKeyConfiguration& shortcut) {
    auto status = shortcuts.apply(kind, shortcut);
    if (status) applied();
    return std::optional<Status<HotKeyError>>(std::move(status));
  };
  delegate.applyHoldToDictate = [holdTriggers, this](bool enabled, HoldKeyChoice key) {
    // model_ is still null while the model's own constructor runs, hence the check before it is
    // asked about a capture.
    if (holdTriggers) holdTriggers->applyHoldToDictate(enabled, key, model_ && model_->isCapturingHoldKey());
  };
  delegate.applyMouseTrigger = [holdTriggers](bool enabled, MouseTrigger trigger) {
    if (holdTriggers) holdTriggers->applyMouseTrigger(enabled, trigger);
  };
  delegate.shortcutCaptureChanged = [&shortcuts, holdTriggers](bool capturing) {
    if (holdTriggers) holdTriggers->setCapturing(capturing);
    shortcuts.shortcutCaptureDidChange(capturing);
  };
  // Holds its own copy of the shared pointer, so moving taps into the capture input below doesn't
  // empty this one. With no taps, access counts as not allowed.
  delegate.isAccessibilityAllowed = [taps] { return taps && taps->isTrusted(); };
  delegate.requestAccessibilityAccess = std::move(settings.requestAccessibilityAccess);
  // The mouse capture's time-out; it dies with the model.
  delegate.schedule = [this](int delayMs, std::function<void()> work) {
    // With the model as context object, work still pending when the model is destroyed is never
    // run.
    QTimer::singleShot(delayMs, model_.get(), std::move(work));
  };
  model_ = std::make_unique<ShortcutSettingsModel>(initial, std::move(delegate));
  // Refers to the model, so it is created after it; as the later member it is also destroyed
  // before it.
  input_ = std::make_unique<ShortcutCaptureInput>(*model_, std::move(taps));
  // Comes last because the guidance reads the dictation shortcut from the finished model.
  guideDesktopShortcuts();
}

void ShortcutSettings::guideDesktopShortcuts() {
  // Elsewhere the portal, the guidance and the GNOME access stay null. desktopShortcutsAnswered()
  // uses the first two unchecked, and is reached only through connections made below.
  if (platform::currentDesktopSession() != platform::DesktopSessionKind::wayland) return;
  gnomeShortcuts_ = platform::makeGnomeCustomShortcuts();
  DesktopShortcutGuidance::Hooks hooks;
  // The hooks use gnomeShortcuts_ without a check: it is created before the guidance and, declared
  // earlier, destroyed after it.
  hooks.canWriteGnomeShortcut = [this] { return gnomeShortcuts_->isAvailable(); };
  hooks.findGnomeShortcut = [this](const QString& command) { return gnomeShortcuts_->find(command); };
  hooks.writeGnomeShortcut = [this](const platform::DesktopCommandShortcut& shortcut) {
    return std::optional<Expected<QString, platform::GnomeShortcutError>>(gnomeShortcuts_->write(shortcut));
  };
  const DesktopShortcutGuidance::Desktop desktop{
      false, DesktopShortcutGuidance::desktopNamed(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))};
  guidance_ = std::make_unique<DesktopShortcutGuidance>(desktop, model_->shortcut(ShortcutKind::dictation),
                                                        std::move(hooks));
  // Keeps the guidance on the current dictation shortcut; it was given only the starting one when
  // it was built.
  QObject::connect(model_.get(), &ShortcutSettingsModel::changed, guidance_.get(),
                   [this] { guidance_->setDictationShortcut(model_->shortcut(ShortcutKind::dictation)); });
  shortcutsPortal_ = std::make_unique<platform::GlobalShortcutsPortal>(QDBusConnection::sessionBus());
  QObject::connect(shortcutsPortal_.get(), &platform::GlobalShortcutsPortal::availabilityChanged, guidance_.get(),
                   [this](platform::GlobalShortcutsAvailability availability) { desktopShortcutsAnswered(availability); });
  // A failed binding comes back as an absent portal, which takes the early return in
  // desktopShortcutsAnswered(), so it doesn't lead to another bind.
  QObject::connect(shortcutsPortal_.get(), &platform::GlobalShortcutsPortal::bound, guidance_.get(), [this](bool succeeded) {
    desktopCancelShortcutBound_(succeeded);
    // Refused or failed: the desktop gives no hold key, and says so as where it has no portal.
    if (!succeeded) desktopShortcutsAnswered(platform::GlobalShortcutsAvailability::absent);
  });
  QObject::connect(shortcutsPortal_.get(), &platform::GlobalShortcutsPortal::activated, guidance_.get(),
                   [this](const QString& id, quint64 timestampMs) {
                     // No capture check is needed for this id, since desktopShortcutPressed()
                     // makes its own; the cancel shortcut goes straight to its hook and is checked
                     // here.
                     if (id == ShortcutWiring::desktopShortcutId) shortcuts_.desktopShortcutPressed(ShortcutKind::dictation);
                     if (id == desktopHoldShortcutId && holdTriggers_) {
                       holdTriggers_->desktopHoldShortcut().desktopActivated(timestampMs);
                     }
                     if (id == desktopCancelShortcutId && !model_->isCapturingAnyShortcut()) desktopCancelPressed_();
                   });
  QObject::connect(shortcutsPortal_.get(), &platform::GlobalShortcutsPortal::deactivated, guidance_.get(),
                   [this](const QString& id, quint64 timestampMs) {
                     // Only the hold shortcut cares about the release; dictation and cancel act on
                     // the press alone.
                     if (id == desktopHoldShortcutId && holdTriggers_) {
                       holdTriggers_->desktopHoldShortcut().desktopDeactivated(timestampMs);
                     }
                   });
  // Called once the slots are connected, so that its answer can't arrive unheard.
  shortcutsPortal_->check();
  model_->setDesktopGuidance(guidance_.get());
}

void ShortcutSettings::desktopShortcutsAnswered(platform::GlobalShortcutsAvailability availability) {
  guidance_->setShortcutsPortal(availability);
  if (availability != platform::GlobalShortcutsAvailability::available) {
    // Reached for any answer but available, and also when an available portal refused the binding,
    // after the route had already been set to the portal.
    if (holdTriggers_) holdTriggers_->desktopHoldShortcut().lost();
    // sway runs a command as a key goes down and another as it comes up.
    const bool sway = DesktopShortcutGuidance::desktopNamed(qEnvironmentVariable("XDG_CURRENT_DESKTOP")) ==
                          ShortcutDesktop::sway ||
                      !qEnvironmentVariableIsEmpty("SWAYSOCK");
    // Either sign of sway is enough: with SWAYSOCK set the route is desktopBinding whatever
    // XDG_CURRENT_DESKTOP says. With neither sign there is no hold route.
    model_->setDesktopHoldRoute(sway ? DesktopHoldRoute::desktopBinding : DesktopHoldRoute::none);
    return;
  }
  model_->setDesktopHoldRoute(DesktopHoldRoute::desktopShortcut);
  // The desktop asks the user for the keys, offered ours. All three in one binding: a desktop
  // asks once per session, and the hold and cancel shortcuts act only while they mean something.
  const auto dictation = model_->shortcut(ShortcutKind::dictation);
  // A dictation shortcut or hold key that has no name for the portal is offered with an empty
  // trigger. The outcome arrives later through the bound signal.
  shortcutsPortal_->bind(
      {{ShortcutWiring::desktopShortcutId, QObject::tr("Start or stop a dictation"),
        DesktopShortcutBinding::portalTrigger(dictation).value_or(QString())},
       {desktopHoldShortcutId, QObject::tr("Hold to dictate"),
        DesktopHoldBinding::keysymName(model_->holdKey()).value_or(QString())},
       {desktopCancelShortcutId, QObject::tr("Cancel a dictation"), desktopCancelTrigger}});
}

}  // namespace pellumar::app
