#pragma once

#include <functional>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/input/EventTap.h"
#include "shell/triggers/HoldTriggers.h"
#include "shell/triggers/ShortcutWiring.h"
#include "pellumar/platform/desktop/GnomeCustomShortcut.h"
#include "pellumar/platform/portal/GlobalShortcutsPortal.h"
#include "screens/shortcuts/DesktopShortcutGuidance.h"
#include "screens/shortcuts/ShortcutCaptureInput.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

namespace pellumar::app {

// The Shortcuts screen's model as the running application builds it: its changes go to the live
// shortcuts (through the shortcut wiring) and to the hold key and mouse button watchers at once,
// and a capture suspends all of them until it ends. Main thread.
class ShortcutSettings {
 public:
  // What the rest of the settings do for the Shortcuts screen: ask for the accessibility access the
  // hold key and mouse button need (answering how to allow it where nothing could be opened), and
  // hear of every shortcut that was applied.
  struct Settings {
    std::function<QString()> requestAccessibilityAccess;
    std::function<void()> shortcutApplied;
    // The desktop's cancel shortcut was pressed (its GlobalShortcuts portal): what Escape does
    // while a dictation listens or waits for review.
    RequiredHook<void()> desktopCancelPressed{"ShortcutSettings::Settings.desktopCancelPressed"};
    // Whether the desktop bound that cancel shortcut.
    RequiredHook<void(bool)> desktopCancelShortcutBound{"ShortcutSettings::Settings.desktopCancelShortcutBound"};
  };

  // The ids of the hold key's and of the cancel key's shortcuts among the desktop's own.
  static inline const QString desktopHoldShortcutId = QStringLiteral("hold");
  static inline const QString desktopCancelShortcutId = QStringLiteral("cancel");
  // The keys offered to the desktop for the cancel shortcut. Escape alone is not offered: a
  // desktop's shortcut holds its keys all the time, and Escape would then reach no window.
  static inline const QString desktopCancelTrigger = QStringLiteral("SHIFT+Escape");

  // `holdTriggers` and `taps` may be absent (no desktop input to watch).
  ShortcutSettings(ShortcutWiring& shortcuts, HoldTriggers* holdTriggers, const SettingsStore& triggerDefaults,
                   std::shared_ptr<platform::EventTapService> taps, Settings settings);

  ShortcutSettings(const ShortcutSettings&) = delete;
  ShortcutSettings& operator=(const ShortcutSettings&) = delete;

  ShortcutSettingsModel& model() { return *model_; }

 private:
  // Where the desktop keeps shortcuts to itself (Wayland): how to bind the dictation command in
  // its settings, and whether its GlobalShortcuts portal is there.
  void guideDesktopShortcuts();

  // Where the desktop keeps the keys: how the hold key comes to us, from the portal's answer.
  void desktopShortcutsAnswered(platform::GlobalShortcutsAvailability availability);

  ShortcutWiring& shortcuts_;
  HoldTriggers* holdTriggers_ = nullptr;
  RequiredHook<void()> desktopCancelPressed_;
  RequiredHook<void(bool)> desktopCancelShortcutBound_;
  std::unique_ptr<platform::GnomeCustomShortcuts> gnomeShortcuts_;
  std::unique_ptr<platform::GlobalShortcutsPortal> shortcutsPortal_;
  std::unique_ptr<DesktopShortcutGuidance> guidance_;
  std::unique_ptr<ShortcutSettingsModel> model_;
  std::unique_ptr<ShortcutCaptureInput> input_;
};

}  // namespace pellumar::app
