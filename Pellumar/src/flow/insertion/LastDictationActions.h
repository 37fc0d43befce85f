#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "flow/state/AppState.h"
#include "pellumar/core/base/RequiredHook.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

// The last dictation again without dictating: paste it into whatever has the focus now, copy it,
// and fill the last dictation from the history for the notch peek. When this run has dictated
// nothing yet, the last dictation is the history's newest one with a text. Every action is
// ignored while a dictation is under way, and the history is read only while the store is
// already open.
class LastDictationActions final : public QObject {
 public:
  struct Services {
    AppState& state;
    TextInserter& inserter;
    platform::Pasteboard& pasteboard;
    DictationHistoryAccess& history;
    // The running identity's settings store: the insertion and history settings.
    SettingsStore& defaults;
  };
  struct Hooks {
    // The recorder's capture session runs.
    RequiredHook<bool()> isCaptureRunning{"LastDictationActions::Hooks.isCaptureRunning"};
    // The error phase with a notice, and the success phase with its reset.
    RequiredHook<void(const QString& message)> showNotice{"LastDictationActions::Hooks.showNotice"};
    RequiredHook<void()> showSuccess{"LastDictationActions::Hooks.showSuccess"};
    // Why a paste was blocked by secure input.
    RequiredHook<QString()> secureInputAdvice{"LastDictationActions::Hooks.secureInputAdvice"};
  };

  LastDictationActions(Services services, Hooks hooks, QObject* parent = nullptr);

  // No recording starting or stopping, nothing transcribed, reviewed or inserted, not listening
  // and the recorder not capturing.
  bool isIdle() const;

  // `done` runs on the main thread once the action has ended (also when it was ignored).
  void insertAgain(const QString& text, std::function<void()> done = {});
  void pasteLastTranscript(std::function<void()> done = {});
  void copyLastTranscript();
  // Puts the last dictation's text on the clipboard as plain text; true only when the clipboard
  // holds it afterwards (an empty text copies nothing).
  bool copyLastDictation();
  void loadLastDictationFromHistory();

 private:
  // How many of the newest records are looked through for one with a text.
  static constexpr qint64 savedRecordsLooked = 5;
  // Hands `then` this run's last transcript, else the newest one of a store that is open already,
  // else an empty text; on the main thread, and never by waiting there for the store.
  void withSavedTranscript(std::function<void(QString)> then);

  Services services_;
  Hooks hooks_;
};

}  // namespace pellumar::app
