#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "flow/trigger/GlobalShortcuts.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/input/GlobalHotKeys.h"

namespace pellumar::app {

// The application's four shortcuts as the application wires them: installed at launch (a
// stored shortcut that can't be registered falls back to its default, silently when that
// registers), the next-language shortcut only while at least two languages rotate, a newly
// recorded shortcut checked against the other three, and all of them suspended while the
// settings capture a new one. Main thread only.
class ShortcutWiring {
 public:
  struct Actions {
    RequiredHook<void()> toggleRecording{"ShortcutWiring::Actions.toggleRecording"};
    RequiredHook<void()> pasteLast{"ShortcutWiring::Actions.pasteLast"};
    RequiredHook<void()> toggleEditSelection{"ShortcutWiring::Actions.toggleEditSelection"};
    RequiredHook<void()> selectNextLanguage{"ShortcutWiring::Actions.selectNextLanguage"};
    // True while the settings capture a shortcut, a hold key or a mouse button: presses do nothing.
    RequiredHook<bool()> isCapturingAnyShortcut{"ShortcutWiring::Actions.isCapturingAnyShortcut"};
    // An error notice of the dictation state.
    RequiredHook<void(const QString&)> showError{"ShortcutWiring::Actions.showError"};
    // The settings' shortcut error line (nothing without a settings window).
    RequiredHook<void(const QString&)> setShortcutError{"ShortcutWiring::Actions.setShortcutError"};
    RequiredHook<void(bool)> setShowsLanguageBadge{"ShortcutWiring::Actions.setShowsLanguageBadge"};
    // The dictation shortcut changed: the start/stop title names it.
    RequiredHook<void()> dictationShortcutChanged{"ShortcutWiring::Actions.dictationShortcutChanged"};
  };

  // `standardStore` holds the shortcuts; `identityDefaults` the language rotation.
  ShortcutWiring(std::shared_ptr<platform::GlobalHotKeys> service, SettingsStore& standardStore,
                 const SettingsStore& identityDefaults, Actions actions);

  // Launch: the dictation, paste-last and edit-selection shortcuts, then the next-language one,
  // then the notice of stored shortcuts that were replaced because they were invalid.
  void configureHotKey();
  // Also when the language rotation changes.
  void refreshNextLanguageHotKey();
  void announceReplacedShortcutsIfNeeded();

  // A shortcut recorded in the settings; the error's description is shown under the control.
  Status<HotKeyError> apply(ShortcutKind kind, const HotKeyConfiguration& shortcut);
  void shortcutCaptureDidChange(bool capturing);
  // The desktop's own shortcut for `kind` was pressed (its GlobalShortcuts portal): the same
  // action as ours, and likewise nothing while a capture runs.
  void desktopShortcutPressed(ShortcutKind kind);
  // The id the dictation shortcut has among the desktop's own.
  static inline const QString desktopShortcutId = QStringLiteral("dictation");

  const HotKeyConfiguration& configuration(ShortcutKind kind) const { return shortcuts_.configuration(kind); }
  std::shared_ptr<GlobalHotKey> hotKey(ShortcutKind kind) const { return shortcuts_.hotKey(kind); }

 private:
  Expected<std::shared_ptr<GlobalHotKey>, HotKeyError> make(ShortcutKind kind, const HotKeyConfiguration& configuration);
  int rotationSize() const;

  std::shared_ptr<platform::GlobalHotKeys> service_;
  SettingsStore& standardStore_;
  const SettingsStore& identityDefaults_;
  Actions actions_;
  GlobalShortcuts shortcuts_;
  bool capturing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~ShortcutWiring() { *alive_ = false; }
};

}  // namespace pellumar::app
