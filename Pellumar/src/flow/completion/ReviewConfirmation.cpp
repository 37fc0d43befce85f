#include "flow/completion/ReviewConfirmation.h"

#include <QPointer>

#include "pellumar/core/base/Log.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

PELLUMAR_LOG_CATEGORY(reviewLog, "Review")

namespace pellumar::app {

namespace {

void logReviewHistoryFailure(const storage::VaultError& error) {
  qCWarning(reviewLog, "Pellumar: history write failed: %s", qUtf8Printable(storage::describe(error)));
}

}  // namespace

int ReviewConfirmation::recordReviewEditInStore(storage::DictationVault& vault, const QString& original,
                                                const QString& edited, const QString& languageScope,
                                                const std::optional<QUuid>& historyID) {
  const CorrectionLanguageScope scope =
      CorrectionLanguageScopes::fromString(languageScope).value_or(CorrectionLanguageScope::all);
  auto offered = vault.recordReviewEdit(original, edited, scope, historyID);
  if (!offered) {
    logReviewHistoryFailure(offered.error());
    return 0;
  }
  return static_cast<int>(offered->size());
}

ReviewConfirmation::ReviewConfirmation(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

void ReviewConfirmation::hold(PendingReviewInsertion pending) {
  const QString text = pending.originalText;
  pending_ = std::move(pending);
  services_.state.setReviewDraft(text);
  services_.state.setPhase(AppState::Phase::reviewing());
}

bool ReviewConfirmation::historyEnabled() const {
  return storage::HistoryPreferences(services_.defaults).isHistoryEnabled();
}

void ReviewConfirmation::confirmReview(std::function<void()> done) {
  auto& state = services_.state;
  const auto finishNow = [&done] {
    if (done) done();
  };
  if (state.phase().kind != AppState::Phase::Kind::reviewing) return finishNow();
  const QString edited = state.reviewDraft().trimmed();
  if (!pending_) {
    state.setPhase(AppState::Phase::idle());
    return finishNow();
  }
  PendingReviewInsertion pending = *std::exchange(pending_, std::nullopt);
  state.setReviewDraft(QString());
  if (edited.isEmpty()) {
    dropIfHistoryTurnedOff(pending);
    state.setPhase(AppState::Phase::idle());
    return finishNow();
  }
  state.setLastTranscript(edited);
  if (auto last = state.lastDictation()) {
    last->text = edited;
    state.setLastDictation(last);
  }
  const bool learns = LocalLearningPreferences(services_.defaults).analyzesHistory() && historyEnabled();
  confirmReviewNow(edited, std::move(pending), learns, std::move(done));
}

void ReviewConfirmation::discardReview() {
  auto& state = services_.state;
  if (state.phase().kind != AppState::Phase::Kind::reviewing) return;
  if (auto pending = std::exchange(pending_, std::nullopt)) dropIfHistoryTurnedOff(*pending);
  state.setReviewDraft(QString());
  state.setPhase(AppState::Phase::idle());
}

bool ReviewConfirmation::dropIfHistoryTurnedOff(PendingReviewInsertion& pending) {
  if (!pending.historyID || !pending.shouldPersist) return false;
  if (historyEnabled() && !hooks_.isNonPersistent(*pending.historyID)) return false;
  // The record was stored while history was on; the user has since said no history, and the
  // text has not reached anyone yet: nothing of it stays.
  pending.shouldPersist = false;
  const QUuid id = *pending.historyID;
  services_.history.post([id](DictationHistoryAccess::OpenedStore vault) {
    if (!vault) return logReviewHistoryFailure(vault.error());
    if (auto discarded = (*vault)->discard(id); !discarded) logReviewHistoryFailure(discarded.error());
  });
  return true;
}

void ReviewConfirmation::confirmReviewNow(QString edited, PendingReviewInsertion pending, bool learns,
                                          std::function<void()> done) {
  dropIfHistoryTurnedOff(pending);
  QPointer<ReviewConfirmation> self(this);
  auto insert = [self, edited, pending, learns, done = std::move(done)] {
    if (!self) return;
    InsertionRequest request;
    request.text = edited;
    request.historyID = pending.historyID;
    request.shouldPersist = pending.shouldPersist;
    request.historySaveError = pending.historySaveError;
    request.insertionTarget = pending.insertionTarget;
    self->services_.insertion.pasteTranscript(std::move(request), [self, edited, pending, learns, done] {
      if (self && learns) self->learnFromReviewEdit(pending, edited);
      if (done) done();
    });
  };
  const bool canWrite = pending.historyID && pending.shouldPersist && !pending.historySaveError;
  if (edited == pending.originalText || !canWrite) return insert();
  const QUuid id = *pending.historyID;
  services_.history.onStore(
      [id, edited](DictationHistoryAccess::OpenedStore vault) {
        if (!vault) {
          logReviewHistoryFailure(vault.error());
        } else if (auto updated = (*vault)->updateFinalTranscript(id, edited); !updated) {
          logReviewHistoryFailure(updated.error());
        }
        return Done{};
      },
      [insert = std::move(insert)](Done) { insert(); });
}

void ReviewConfirmation::learnFromReviewEdit(const PendingReviewInsertion& pending, const QString& edited) {
  if (!pending.shouldPersist || pending.historySaveError) return;
  if (edited == pending.originalText) return;
  if (!LocalLearningPreferences(services_.defaults).analyzesHistory() || !historyEnabled()) return;
  if (!pending.historyID) return;
  if (!services_.history.isOpen()) return;
  QPointer<ReviewConfirmation> self(this);
  services_.history.onStore(
      [record = hooks_.recordReviewEdit, pending, edited](DictationHistoryAccess::OpenedStore vault) -> Expected<int, storage::VaultError> {
        if (!vault) return unexpected(vault.error());
        return Expected<int, storage::VaultError>(
            record(**vault, pending.originalText, edited, pending.correctionScope, pending.historyID));
      },
      [self](Expected<int, storage::VaultError> learned) {
        if (!learned) return logReviewHistoryFailure(learned.error());
        if (self && *learned > 0) self->hooks_.refreshVoiceProfile();
      });
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_ReviewConfirmation.cpp"
