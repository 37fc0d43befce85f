#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// What inserting a dictation asks of the rest of the application: how a dictation ends on screen,
// the overlay, the spelling watcher and the screens that follow the history. The assembly sets
// every one.
struct DictationInsertionHooks {
  // The error phase with a notice (back to idle after 4 s), and the success phase with its reset.
  RequiredHook<void(const QString& message)> showNotice{"DictationInsertionHooks.showNotice"};
  RequiredHook<void()> showSuccess{"DictationInsertionHooks.showSuccess"};
  // Why a paste was blocked by secure input (see InsertionNotices::secureInputAdvice).
  RequiredHook<QString()> secureInputAdvice{"DictationInsertionHooks.secureInputAdvice"};
  // The message a spoken edit that changed nothing left behind; taking it clears it.
  RequiredHook<std::optional<QString>()> takeVoiceEditMessage{"DictationInsertionHooks.takeVoiceEditMessage"};
  // Takes the keyboard focus away from the overlay; answers whether the overlay held it.
  RequiredHook<bool()> releaseOverlayFocus{"DictationInsertionHooks.releaseOverlayFocus"};
  // This application is active or has a key window, so the target must be activated anew.
  RequiredHook<bool()> isApplicationActive{"DictationInsertionHooks.isApplicationActive"};
  RequiredHook<bool(qint64 processIdentifier)> isRunningProcess{"DictationInsertionHooks.isRunningProcess"};
  RequiredHook<void(const QString& insertedText)> watchPastedSpelling{"DictationInsertionHooks.watchPastedSpelling"};
  RequiredHook<void()> stopPastedSpellingWatcher{"DictationInsertionHooks.stopPastedSpellingWatcher"};
  // Screens that follow the dictations (the tray's count of today's dictations among them).
  RequiredHook<void()> dictationDataChanged{"DictationInsertionHooks.dictationDataChanged"};
};

}  // namespace pellumar::app
