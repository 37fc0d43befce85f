/*
 * Connects the four global shortcuts to the application's actions and keeps their registrations in
 * step with the settings. Configurations are loaded at construction and installed by
 * configureHotKey(); later changes come through apply(), and changes of the language rotation
 * through refreshNextLanguageHotKey(). Where the platform takes no shortcuts, presses come in
 * through desktopShortcutPressed() and run the same actions. Both ways ask whether a capture is
 * running before they act, and callbacks that may outlive the object check a shared alive flag
 * first.
 */
#include "shell/triggers/ShortcutWiring.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/language/LanguageRotation.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"

PELLUMAR_LOG_CATEGORY(shortcutWiringLog, "Shortcuts")

namespace pellumar::app {

ShortcutWiring::ShortcutWiring(std::shared_ptr<platform::GlobalHotKeys> service, SettingsStore& standardStore,
                               const SettingsStore& identityDefaults, Actions actions)
    : service_(std::move(service)),
      standardStore_(standardStore),
      identityDefaults_(identityDefaults),
      actions_(std::move(actions)),
      shortcuts_([this](ShortcutKind kind, const HotKeyConfiguration& configuration) { return make(kind, configuration); },
                 standardStore) {
  for (const auto kind : {ShortcutKind::dictation, ShortcutKind::pasteLast, ShortcutKind::editSelection,
                          ShortcutKind::nextLanguage}) {
    // Fills the slots with the stored combinations, or the kind's default; configureHotKey()
    // installs them later.
    shortcuts_.setConfiguration(kind, HotKeyPreferences::load(GlobalShortcuts::settingsKey(kind),
                                                              GlobalShortcuts::defaultConfiguration(kind), standardStore_));
  }
}

Expected<std::shared_ptr<GlobalHotKey>, HotKeyError> ShortcutWiring::make(ShortcutKind kind,
                                                                          const HotKeyConfiguration& configuration) {
  // Points into actions_, so the pointer is good only as long as this object; the alive check in
  // the callback comes before its use.
  const RequiredHook<void()>* action = &actions_.toggleRecording;
  switch (kind) {
    case ShortcutKind::dictation:
      action = &actions_.toggleRecording;
      break;
    case ShortcutKind::pasteLast:
      action = &actions_.pasteLast;
      break;
    case ShortcutKind::editSelection:
      action = &actions_.toggleEditSelection;
      break;
    case ShortcutKind::nextLanguage:
      action = &actions_.selectNextLanguage;
      break;
  }
  // hotKey() hands out shared pointers, so a hot key can outlive the wiring. The destructor sets
  // the flag to false, and a later press then returns before it touches this.
  return GlobalHotKey::make(service_, configuration, [alive = std::weak_ptr<bool>(alive_), this, action] {
    const auto living = alive.lock();
    if (!living || !*living) return;
    if (actions_.isCapturingAnyShortcut()) return;
    (*action)();
  });
}

void ShortcutWiring::desktopShortcutPressed(ShortcutKind kind) {
  if (actions_.isCapturingAnyShortcut()) return;
  switch (kind) {
    case ShortcutKind::dictation: actions_.toggleRecording(); return;
    case ShortcutKind::pasteLast: actions_.pasteLast(); return;
    case ShortcutKind::editSelection: actions_.toggleEditSelection(); return;
    case ShortcutKind::nextLanguage: actions_.selectNextLanguage(); return;
  }
}

int ShortcutWiring::rotationSize() const {
  // Loaded afresh on each call, so a changed rotation counts without being announced to this
  // class.
  return static_cast<int>(LanguageRotationPreferences::load(identityDefaults_).size());
}

void ShortcutWiring::configureHotKey() {
  if (const auto reason = service_->unavailableReason()) {
    // No application takes a shortcut of its own here (Wayland): the desktop's own binding runs
    // pellumar toggle, or its shortcuts portal, so no combination is refused and none is an error.
    qCInfo(shortcutWiringLog, "Shortcuts are bound through the desktop's own settings here, not taken by Pellumar: %s",
           qUtf8Printable(*reason));
    // The badge follows the rotation even where no shortcut can be registered: one language hides
    // it, two show it.
    actions_.setShowsLanguageBadge(rotationSize() > 1);
    announceReplacedShortcutsIfNeeded();
    return;
  }
  for (const auto kind : {ShortcutKind::dictation, ShortcutKind::pasteLast, ShortcutKind::editSelection}) {
    // One failed shortcut doesn't stop the rest; each is tried, and each failure is logged.
    const auto failure = shortcuts_.install(kind, shortcuts_.configuration(kind));
    if (!failure) continue;
    qCWarning(shortcutWiringLog, "%s", qUtf8Printable(failure->description()));
    // Edit selection is a lesser shortcut: losing it is not worth an error over the dictation.
    if (kind != ShortcutKind::editSelection) actions_.showError(failure->description());
  }
  refreshNextLanguageHotKey();
  announceReplacedShortcutsIfNeeded();
}

void ShortcutWiring::refreshNextLanguageHotKey() {
  const int rotating = rotationSize();
  actions_.setShowsLanguageBadge(rotating > 1);
  // Below the minimum there is nothing to switch to, so the combination is given back. Its
  // configuration is not touched here and serves again when the rotation grows.
  if (rotating < LanguageRotation::minimumCount) {
    shortcuts_.release(ShortcutKind::nextLanguage);
    return;
  }
  // Already registered: growing from two languages to three changes nothing here.
  if (shortcuts_.hotKey(ShortcutKind::nextLanguage)) return;
  const auto stored = shortcuts_.configuration(ShortcutKind::nextLanguage);
  auto made = make(ShortcutKind::nextLanguage, stored);
  if (!made) {
    actions_.setShortcutError(made.error().description());
  } else {
    // Kept in its slot, so that it is suspended and replaced with the others.
    shortcuts_.adopt(ShortcutKind::nextLanguage, *made);
  }
  // A key made during a capture missed the setAllSuspended() call that began it. Unsuspended, it
  // would take the very combination the user is trying to record.
  if (capturing_) {
    if (auto key = shortcuts_.hotKey(ShortcutKind::nextLanguage)) (void)key->setSuspended(true);
  }
}

void ShortcutWiring::announceReplacedShortcutsIfNeeded() {
  const QStringList replaced = HotKeyPreferences::takeReplacedShortcuts();
  if (replaced.isEmpty()) return;
  actions_.showError(QCoreApplication::translate("Shortcuts", "Shortcut changed: %1").arg(replaced.join(QStringLiteral(", "))));
}

Status<HotKeyError> ShortcutWiring::apply(ShortcutKind kind, const HotKeyConfiguration& shortcut) {
  // The next-language shortcut may be stored but not registered, as when too few languages rotate.
  // Recording the same valid combination again then succeeds without any registration, unless one
  // of the other three uses it; in that case the normal path below decides.
  if (kind == ShortcutKind::nextLanguage && !shortcuts_.hotKey(kind) && shortcut == shortcuts_.configuration(kind) &&
      shortcut.isValid()) {
    bool takenByOther = false;
    for (const auto other : {ShortcutKind::dictation, ShortcutKind::pasteLast, ShortcutKind::editSelection})
      takenByOther = takenByOther || shortcuts_.configuration(other) == shortcut;
    if (!takenByOther) return Done{};
  }
  auto applied = shortcuts_.apply(kind, shortcut);
  // A refused shortcut leaves before the steps below, so the start/stop title isn't refreshed for
  // it.
  if (!applied) return applied;
  if (kind == ShortcutKind::nextLanguage && rotationSize() < LanguageRotation::minimumCount) {
    // Stored, but there is nothing to rotate through yet.
    shortcuts_.release(kind);
  }
  if (kind == ShortcutKind::dictation) actions_.dictationShortcutChanged();
  return Done{};
}

void ShortcutWiring::shortcutCaptureDidChange(bool capturing) {
  // Remembered for refreshNextLanguageHotKey(), which may create a key before the capture ends.
  capturing_ = capturing;
  const auto failures = shortcuts_.setAllSuspended(capturing);
  if (failures.empty()) return;
  QStringList texts;
  for (const auto& failure : failures) texts << failure.description();
  const QString joined = texts.join(QLatin1Char(' '));
  // Later, so that it lands after the settings update that ended the capture.
  QTimer::singleShot(0, [alive = std::weak_ptr<bool>(alive_), this, joined] {
    const auto living = alive.lock();
    if (living && *living) actions_.setShortcutError(joined);
  });
}

}  // namespace pellumar::app
