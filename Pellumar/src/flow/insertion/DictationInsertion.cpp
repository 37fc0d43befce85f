/*
 * Carries one finished dictation through its last steps: focus the target, insert, record the
 * outcome, show the ending. `pasteTranscript` gathers the state into a shared record that each
 * asynchronous step hands to the next. From there control passes through `insertNow`, or past it
 * when the target did not come to the front, into `settle` and finally `announce`. Settings are
 * read from the store during each insertion, so a change applies to the next dictation.
 */
#include "flow/insertion/DictationInsertion.h"

#include "flow/insertion/DictationTargetFocus.h"

#include <QLoggingCategory>
#include <QPointer>

#include "flow/insertion/InsertionNotices.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"

namespace pellumar::app {

namespace {

PELLUMAR_LOG_CATEGORY(insertionLog, "Insertion")
PELLUMAR_LOG_CATEGORY(insertionPerformanceLog, "DictationPerformance")

using Stage = DictationPerformanceTrace::Stage;

// A dictation without a performance trace passes null, and nothing is marked.
void mark(const std::shared_ptr<DictationPerformanceTrace>& trace, Stage stage) {
  if (trace) trace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

}  // namespace

// The state of one dictation between asynchronous steps. Continuations hold it by shared pointer,
// so it outlives the call that made it, and two dictations never share fields.
struct DictationInsertion::Insertion {
  QString text;
  std::optional<QUuid> historyID;
  bool shouldPersist = false;
  std::optional<QString> historySaveError;
  std::optional<qint64> target;
  std::shared_ptr<DictationPerformanceTrace> trace;
  bool copyOnly = false;
  std::function<void()> done;
};

DictationInsertion::DictationInsertion(Services services, DictationInsertionHooks hooks, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      hooks_(std::move(hooks)) {}

// Asks a focus wait still under way to end; its continuation is bound to this object and does not
// run after it.
DictationInsertion::~DictationInsertion() { focusing_.request_stop(); }

QFuture<bool> DictationInsertion::focusDictationTarget(std::optional<qint64> target, bool forceActivation) {
  const auto force = DictationTargetFocus::activation(
      target, forceActivation, {services_.ownProcessIdentifier, hooks_.isApplicationActive, hooks_.isRunningProcess});
  // Nothing to raise: `restore` gets no target, so the two empty callbacks stand where a window
  // query and an activation would be. The caller still receives a future and needs no separate
  // path.
  if (!force) {
    return TargetFocus::restore(std::nullopt, refocusTimeoutSeconds, false, refocusSettleMilliseconds, {}, {},
                                focusing_.get_token(), services_.clock);
  }
  platform::TargetWindow& windows = services_.windows;
  // The window manager raises the target and gives it the keyboard; the desktop's accessibility
  // service has no way to ask an application to come forward, so nothing more is asked of it.
  return TargetFocus::restore(
      target, refocusTimeoutSeconds, *force, refocusSettleMilliseconds, [&windows] { return windows.frontmostProcess(); },
      [&windows](qint64 pid) { windows.requestActivation(pid); }, focusing_.get_token(), services_.clock);
}

void DictationInsertion::pasteTranscript(const QString& text, std::optional<QUuid> historyID, bool shouldPersist,
                                         std::optional<QString> historySaveError,
                                         std::optional<qint64> insertionTarget, const ActiveDictationBehavior& behavior,
                                         std::function<void()> done) {
  auto insertion = std::make_shared<Insertion>();
  insertion->text = text;
  insertion->historyID = historyID;
  insertion->shouldPersist = shouldPersist;
  insertion->historySaveError = std::move(historySaveError);
  insertion->target = insertionTarget;
  insertion->trace = behavior.performanceTrace;
  insertion->done = std::move(done);

  mark(insertion->trace, Stage::insertionStarted);
  services_.state.setPhase(DictationPhase::inserting());
  // Taken before any branch, so the overlay gives up the keyboard even when the text is only
  // copied. The answer matters below: an overlay that held the focus means the target must be
  // activated anew.
  const bool overlayHeldFocus = hooks_.releaseOverlayFocus();
  insertion->copyOnly = InsertionPreferences::copyOnly(services_.defaults);
  // Copying needs no window in front, so the focus wait is skipped.
  if (insertion->copyOnly) {
    insertNow(insertion);
    return;
  }
  QPointer<DictationInsertion> self(this);
  focusDictationTarget(insertionTarget, overlayHeldFocus).then(this, [self, insertion](bool focused) {
    if (!self) return;
    // The front process is asked again, because a focus that succeeded may have moved on since.
    // With target 812, a front process of 812 inserts, while 900 leaves the text for a manual
    // paste. An unknown front process fails too, and an absent target can never match.
    const auto frontmost = self->services_.windows.frontmostProcess();
    if (focused && frontmost && frontmost == insertion->target) {
      self->insertNow(insertion);
      return;
    }
    // Nothing is typed here, since the keys would land in whichever window is in front. The
    // clipboard preference still goes along to the inserter.
    self->services_.inserter.leaveForManualPaste(insertion->text,
                                                 InsertionPreferences::restoreClipboard(self->services_.defaults));
    self->settle(insertion, Outcome::copiedOnly, InsertionNotices::targetUnreachable);
  });
}

void DictationInsertion::insertNow(std::shared_ptr<Insertion> insertion) {
  qCInfo(insertionPerformanceLog) << "InsertionStarted";
  const bool restore = InsertionPreferences::restoreClipboard(services_.defaults);
  const InsertionAppRules rules = InsertionPreferences::appRules(services_.defaults);
  QPointer<DictationInsertion> self(this);
  // The inserter's future may finish after this object is gone, hence the bound context and the
  // guarded pointer.
  services_.inserter.insert(insertion->text, insertion->copyOnly, restore, rules)
      .then(this, [self, insertion](TextInserter::InsertResult result) {
        if (!self) return;
        if (result == TextInserter::InsertResult::pasted) {
          qCInfo(insertionPerformanceLog) << "TextInserted";
          // Spelling is learned only when the preference allows it and the dictation has a stored
          // record: an id, permission to persist and no save error. If one is missing, the watcher
          // is stopped, even though the text was pasted.
          const bool learns = LocalLearningPreferences(self->services_.defaults).analyzesHistory() && insertion->historyID &&
                              insertion->shouldPersist && !insertion->historySaveError;
          // A watcher of an earlier dictation must not report into this one.
          if (learns)
            self->hooks_.watchPastedSpelling(insertion->text);
          else
            self->hooks_.stopPastedSpellingWatcher();
          self->settle(insertion, Outcome::inserted, std::nullopt);
          return;
        }
        // Advice is fetched only for a paste blocked by secure input; other results pass an empty
        // string.
        const QString advice =
            result == TextInserter::InsertResult::blockedBySecureInput ? self->hooks_.secureInputAdvice() : QString();
        const auto autoPaste = self->services_.inserter.autoPasteUnavailableReason();
        self->settle(insertion, Outcome::copiedOnly,
                     InsertionNotices::forResult(result, insertion->copyOnly, advice, autoPaste));
      });
}

// Ends the insertion on exactly one path to `announce`: with the save error, directly when there
// is no record to update, or after the history has been marked.
void DictationInsertion::settle(std::shared_ptr<Insertion> insertion, Outcome outcome, std::optional<QString> notice) {
  // Marked before the history is touched, so the trace does not count the time of that write.
  mark(insertion->trace, outcome == Outcome::inserted ? Stage::inserted : Stage::copied);
  if (insertion->historySaveError) {
    // The history failed for this dictation already: that is what the user must learn, and the
    // record is left as it is.
    announce(insertion, InsertionNotices::historyNotSavedPrefix + *insertion->historySaveError);
    return;
  }
  if (!insertion->historyID || !insertion->shouldPersist) {
    announce(insertion, std::move(notice));
    return;
  }
  const QUuid id = *insertion->historyID;
  const storage::DictationStatus status =
      outcome == Outcome::inserted ? storage::DictationStatus::inserted : storage::DictationStatus::copiedOnly;
  QPointer<DictationInsertion> self(this);
  // The first function works on copies of the id and status and needs nothing from this object.
  // The second reports on screen, so it checks that the object still exists.
  services_.history.onStore(
      [id, status](DictationHistoryAccess::OpenedStore opened) {
        // Both a store that did not open and a failed update are only logged. `Done` is returned
        // either way, so a history failure here cannot keep the dictation from ending.
        if (!opened) {
          qCWarning(insertionLog).noquote()
              << QStringLiteral("Pellumar: history write failed: %1").arg(storage::describe(opened.error()));
        } else if (auto marked = (*opened)->markInsertion(id, status); !marked) {
          qCWarning(insertionLog).noquote()
              << QStringLiteral("Pellumar: history write failed: %1").arg(storage::describe(marked.error()));
        }
        return Done{};
      },
      [self, insertion, notice = std::move(notice)](Done) {
        if (self) self->announce(insertion, notice);
      });
}

// A notice comes first, then a message left by a spoken edit, then plain success. The edit message
// is taken only when there is no notice; an empty one is taken too but counts as success.
void DictationInsertion::announce(const std::shared_ptr<Insertion>& insertion, std::optional<QString> notice) {
  if (notice) {
    hooks_.showNotice(*notice);
  } else if (auto message = hooks_.takeVoiceEditMessage(); message && !message->isEmpty()) {
    hooks_.showNotice(*message);
  } else {
    hooks_.showSuccess();
  }
  // Screens are refreshed after the ending is shown, and `done` runs last, so its caller finds
  // both complete. `done` may be empty, as it is by default.
  hooks_.dictationDataChanged();
  if (insertion->done) insertion->done();
}

}  // namespace pellumar::app
