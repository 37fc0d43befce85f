#include "shell/triggers/ShortcutSettings.h"

#include <QTimer>

#include "pellumar/app/trigger/HotKeyPreferences.h"

namespace pellumar::app {

ShortcutSettings::ShortcutSettings(ShortcutWiring& shortcuts, HoldTriggers* holdTriggers,
                                   const SettingsStore& triggerDefaults, std::shared_ptr<platform::EventTapService> taps,
                                   Settings settings) {
  ShortcutSettingsModel::Initial initial;
  initial.dictation = shortcuts.configuration(ShortcutKind::dictation);
  initial.pasteLast = shortcuts.configuration(ShortcutKind::pasteLast);
  initial.editSelection = shortcuts.configuration(ShortcutKind::editSelection);
  initial.nextLanguage = shortcuts.configuration(ShortcutKind::nextLanguage);
  initial.holdToDictateEnabled = triggerDefaults.boolValue(HotKeyPreferences::holdToDictateEnabledKey).value_or(false);
  initial.holdKey = HotKeyPreferences::loadHoldKey(triggerDefaults);
  initial.mouseTriggerEnabled = triggerDefaults.boolValue(HotKeyPreferences::mouseTriggerEnabledKey).value_or(false);
  initial.mouseTrigger = HotKeyPreferences::loadMouseTrigger(triggerDefaults);

  ShortcutSettingsModel::Delegate delegate;
  delegate.applyShortcut = [&shortcuts, applied = settings.shortcutApplied](ShortcutKind kind,
                                                                             const HotKeyConfiguration& shortcut) {
    auto status = shortcuts.apply(kind, shortcut);
    if (status) applied();
    return std::optional<Status<HotKeyError>>(std::move(status));
  };
  delegate.applyHoldToDictate = [holdTriggers, this](bool enabled, HoldKeyChoice key) {
    if (holdTriggers) holdTriggers->applyHoldToDictate(enabled, key, model_ && model_->isCapturingHoldKey());
  };
  delegate.applyMouseTrigger = [holdTriggers](bool enabled, MouseTrigger trigger) {
    if (holdTriggers) holdTriggers->applyMouseTrigger(enabled, trigger);
  };
  delegate.shortcutCaptureChanged = [&shortcuts, holdTriggers](bool capturing) {
    if (holdTriggers) holdTriggers->setCapturing(capturing);
    shortcuts.shortcutCaptureDidChange(capturing);
  };
  delegate.isAccessibilityAllowed = [taps] { return taps && taps->isTrusted(); };
  delegate.requestAccessibilityAccess = std::move(settings.requestAccessibilityAccess);
  // The mouse capture's time-out; it dies with the model.
  delegate.schedule = [this](int delayMs, std::function<void()> work) {
    QTimer::singleShot(delayMs, model_.get(), std::move(work));
  };
  model_ = std::make_unique<ShortcutSettingsModel>(initial, std::move(delegate));
  input_ = std::make_unique<ShortcutCaptureInput>(*model_, std::move(taps));
}

}  // namespace pellumar::app
