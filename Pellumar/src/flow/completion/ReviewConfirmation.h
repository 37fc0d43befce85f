#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/completion/DictationInsertionStep.h"
#include "flow/completion/PendingReviewInsertion.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// A transcript held for review, and what confirming or discarding it does: the confirmed draft
// replaces the record's final text, goes into the target application through the insertion step,
// and the difference from what was heard feeds the learned corrections. At most one transcript
// waits; a newer one replaces it. Lives on the main thread.
class ReviewConfirmation final : public QObject {
  Q_OBJECT

 public:
  static inline const QString& analyzesHistoryKey = InsertionPreferences::analyzesHistoryKey;

  struct Services {
    AppState& state;
    DictationHistoryAccess& history;
    DictationInsertionStep& insertion;
    // The running identity's store, which holds the history and learning switches.
    SettingsStore& defaults;
  };

  struct Hooks {
    // Records begun while history was on that must not persist any more.
    RequiredHook<bool(const QUuid&)> isNonPersistent{"ReviewConfirmation.isNonPersistent"};
    // Counts the replacement pairs of a confirmed edit as correction candidates; answers how many
    // pairs became suggestions with it, on the store's queue; a failure is the hook's own to
    // report and answers none. The store's own counting is `recordReviewEditInStore`.
    RequiredHook<int(storage::DictationVault&, const QString& original, const QString& edited,
                     const QString& languageScope, const std::optional<QUuid>& historyID)>
        recordReviewEdit{"ReviewConfirmation.recordReviewEdit"};
    // What a confirmed edit taught reaches the Voice profile page.
    RequiredHook<void()> refreshVoiceProfile{"ReviewConfirmation.refreshVoiceProfile"};
  };

  ReviewConfirmation(Services services, Hooks hooks, QObject* parent = nullptr);

  // The store's counting of a Review edit, in the scope named by its raw value (all languages
  // when the value is unknown); a store that refuses it is logged and counts none.
  static int recordReviewEditInStore(storage::DictationVault& vault, const QString& original, const QString& edited,
                                     const QString& languageScope, const std::optional<QUuid>& historyID);

  // Puts a transcript up for review: the draft shows it and the phase waits in reviewing.
  void hold(PendingReviewInsertion pending);
  const std::optional<PendingReviewInsertion>& pending() const { return pending_; }

  // The user confirmed the (possibly edited) draft; only while reviewing. `done` runs once the
  // insertion and the learning have ended, or at once when nothing is inserted.
  void confirmReview(std::function<void()> done = {});
  // The user dropped the review: nothing is inserted.
  void discardReview();

  // The body of a confirmation: `edited` is the trimmed, non-empty draft.
  void confirmReviewNow(QString edited, PendingReviewInsertion pending, bool learns, std::function<void()> done);

 private:
  bool historyEnabled() const;
  // A record under review that history may no longer keep is removed with its recording.
  bool dropIfHistoryTurnedOff(PendingReviewInsertion& pending);
  void learnFromReviewEdit(const PendingReviewInsertion& pending, const QString& edited);

  Services services_;
  Hooks hooks_;
  std::optional<PendingReviewInsertion> pending_;
};

}  // namespace pellumar::app
