#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/insertion/TargetWindow.h"

namespace pellumar::app::DictationTargetFocus {

// What bringing a dictation's target forward must know of this application.
struct ThisApplication {
  qint64 processIdentifier = 0;
  // This application is active, or one of its windows (the settings window) has the keyboard.
  RequiredHook<bool()> isActive{"DictationTargetFocus::ThisApplication.isActive"};
  // A process that still has a window to bring forward.
  RequiredHook<bool(qint64 processIdentifier)> isRunning{"DictationTargetFocus::ThisApplication.isRunning"};

  // This process under Qt, with `windows` (which must outlive it) telling running targets.
  static ThisApplication ofThisProcess(platform::TargetWindow& windows);
};

// Whether the target is brought forward at all, and then whether it is activated anew. None for
// an absent target, this application's own process or a process with no window left: the focus
// answers false at once and asks nothing of the desktop. Activation is forced when the caller
// asks for it or when this application is in front, since the target then cannot be in front.
std::optional<bool> activation(std::optional<qint64> target, bool forceActivation, const ThisApplication& application);

}  // namespace pellumar::app::DictationTargetFocus
