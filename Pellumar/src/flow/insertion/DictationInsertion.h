#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "flow/state/AppState.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/insertion/DictationInsertionHooks.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/runtime/insertion/TargetFocus.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

// Puts a finished dictation where the user was typing: brings back the application that had the
// focus when the dictation began, inserts through the text inserter, leaves the text on the
// clipboard with a "Copied—" notice when it cannot go in, records the outcome on the history
// record and ends the dictation in success or with the notice. Lives on the main thread.
class DictationInsertion final : public QObject {
 public:
  static constexpr double refocusTimeoutSeconds = 1.5;
  static constexpr int refocusSettleMilliseconds = 40;

  struct Services {
    AppState& state;
    TextInserter& inserter;
    platform::TargetWindow& windows;
    DictationHistoryAccess& history;
    // The running identity's settings store, read afresh at every insertion.
    SettingsStore& defaults;
    TargetFocus::Clock clock;
    qint64 ownProcessIdentifier;
  };

  DictationInsertion(Services services, DictationInsertionHooks hooks, QObject* parent = nullptr);
  ~DictationInsertion() override;

  // Inserts one dictation. `historySaveError` is the description of a failure to store the
  // transcript, which is then shown instead of any other notice. `done` runs on the main thread
  // once the dictation has ended on screen.
  void pasteTranscript(const QString& text, std::optional<QUuid> historyID, bool shouldPersist,
                       std::optional<QString> historySaveError, std::optional<qint64> insertionTarget,
                       const ActiveDictationBehavior& behavior, std::function<void()> done = {});

  // Brings the target back to the front; the future answers whether it is frontmost afterwards.
  QFuture<bool> focusDictationTarget(std::optional<qint64> target, bool forceActivation);

 private:
  enum class Outcome { inserted, copiedOnly };
  struct Insertion;

  void insertNow(std::shared_ptr<Insertion> insertion);
  void settle(std::shared_ptr<Insertion> insertion, Outcome outcome, std::optional<QString> notice);
  void announce(const std::shared_ptr<Insertion>& insertion, std::optional<QString> notice);

  Services services_;
  DictationInsertionHooks hooks_;
  std::stop_source focusing_;
};

}  // namespace pellumar::app
