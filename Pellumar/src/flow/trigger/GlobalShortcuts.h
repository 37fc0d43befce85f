#pragma once

#include <vector>

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "flow/trigger/GlobalHotKey.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

enum class ShortcutKind { dictation, pasteLast, editSelection, nextLanguage };

// The application's four shortcuts with their stored configurations: installed at launch with
// the fall-back to a shortcut's default, replaced when the user records a new one, and suspended
// all together while a capture runs. Main thread only.
class GlobalShortcuts {
 public:
  // Builds the shortcut of a kind with its action (the delegate's factories).
  using Factory = std::function<Expected<std::shared_ptr<GlobalHotKey>, HotKeyError>(ShortcutKind, const HotKeyConfiguration&)>;

  GlobalShortcuts(Factory factory, SettingsStore& standardStore);

  static HotKeyConfiguration defaultConfiguration(ShortcutKind kind);
  static QString settingsKey(ShortcutKind kind);

  // Installs the stored shortcut; when it can't be registered and is not the default, the default
  // is tried and, when that registers, becomes the stored shortcut. The error is the one to show
  // when neither registers.
  std::optional<HotKeyError> install(ShortcutKind kind, const HotKeyConfiguration& stored);
  // A newly recorded shortcut: refused when invalid or equal to one of the other three; the old
  // one is given up only once the new one is registered.
  Status<HotKeyError> apply(ShortcutKind kind, const HotKeyConfiguration& shortcut);
  // Suspends or resumes every installed shortcut; answers the error of each that failed, in slot
  // order (none when all succeeded).
  std::vector<HotKeyError> setAllSuspended(bool suspended);
  // Gives a shortcut up (the next-language shortcut while fewer than two languages rotate).
  void release(ShortcutKind kind);
  // Keeps a stored shortcut without registering it: it still counts when a newly recorded
  // shortcut is checked against the others.
  void setConfiguration(ShortcutKind kind, const HotKeyConfiguration& stored) { slot(kind).configuration = stored; }
  // Takes a shortcut registered elsewhere for the stored configuration (one without a fall-back).
  void adopt(ShortcutKind kind, std::shared_ptr<GlobalHotKey> hotKey) { slot(kind).hotKey = std::move(hotKey); }

  const HotKeyConfiguration& configuration(ShortcutKind kind) const { return slot(kind).configuration; }
  std::shared_ptr<GlobalHotKey> hotKey(ShortcutKind kind) const { return slot(kind).hotKey; }

 private:
  struct Slot {
    HotKeyConfiguration configuration;
    std::shared_ptr<GlobalHotKey> hotKey;
  };
  Slot& slot(ShortcutKind kind) { return slots_[static_cast<int>(kind)]; }
  const Slot& slot(ShortcutKind kind) const { return slots_[static_cast<int>(kind)]; }

  Factory factory_;
  SettingsStore& standardStore_;
  std::array<Slot, 4> slots_;
};

}  // namespace pellumar::app
