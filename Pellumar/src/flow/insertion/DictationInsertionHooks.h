#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace pellumar::app {

// What inserting a dictation asks of the rest of the application: how a dictation ends on screen,
// the overlay, the spelling watcher and the screens that follow the history. Every hook has a
// harmless default, so the insertion works before everything around it exists.
struct DictationInsertionHooks {
  // The error phase with a notice (back to idle after 4 s), and the success phase with its reset.
  std::function<void(const QString& message)> showNotice = [](const QString&) {};
  std::function<void()> showSuccess = [] {};
  // Why a paste was blocked by secure input (see InsertionNotices::secureInputAdvice).
  std::function<QString()> secureInputAdvice = [] { return QString(); };
  // The message a spoken edit that changed nothing left behind; taking it clears it.
  std::function<std::optional<QString>()> takeVoiceEditMessage = [] { return std::optional<QString>(); };
  // Takes the keyboard focus away from the overlay; answers whether the overlay held it.
  std::function<bool()> releaseOverlayFocus = [] { return false; };
  // This application is active or has a key window, so the target must be activated anew.
  std::function<bool()> isApplicationActive = [] { return false; };
  std::function<bool(qint64 processIdentifier)> isRunningProcess = [](qint64) { return true; };
  std::function<void(const QString& insertedText)> watchPastedSpelling = [](const QString&) {};
  std::function<void()> stopPastedSpellingWatcher = [] {};
  std::function<void()> dictationDataChanged = [] {};
  std::function<void()> refreshTodayUsagePill = [] {};
};

}  // namespace pellumar::app
