#include "flow/insertion/LastDictationActions.h"

#include <QPointer>

#include "flow/insertion/InsertionNotices.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

LastDictationActions::LastDictationActions(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(std::move(services)), hooks_(std::move(hooks)) {}

bool LastDictationActions::isIdle() const {
  return !services_.state.isBusy() && services_.state.phase().kind != DictationPhase::Kind::listening &&
         !hooks_.isCaptureRunning();
}

void LastDictationActions::insertAgain(const QString& text, std::function<void()> done) {
  if (!isIdle()) {
    if (done) done();
    return;
  }
  const bool copyOnly = InsertionPreferences::copyOnly(services_.defaults);
  QPointer<LastDictationActions> self(this);
  services_.inserter
      .insert(text, copyOnly, InsertionPreferences::restoreClipboard(services_.defaults),
              InsertionPreferences::appRules(services_.defaults))
      .then(this, [self, copyOnly, done](TextInserter::InsertResult result) {
        if (self) {
          const QString advice = result == TextInserter::InsertResult::blockedBySecureInput
                                     ? self->hooks_.secureInputAdvice()
                                     : QString();
          const auto autoPaste = self->services_.inserter.autoPasteUnavailableReason();
          if (const auto notice = InsertionNotices::forResult(result, copyOnly, advice, autoPaste))
            self->hooks_.showNotice(*notice);
          else
            self->hooks_.showSuccess();
        }
        if (done) done();
      });
}

void LastDictationActions::withSavedTranscript(std::function<void(QString)> then) {
  if (!services_.state.lastTranscript().isEmpty()) return then(services_.state.lastTranscript());
  // Only a store that is open already: these actions never open it. After a restart it holds
  // the last dictation, which this run's memory does not. Its answer comes back to this thread.
  if (!storage::HistoryPreferences(services_.defaults).hasEverEnabledHistory() || !services_.history.isOpen()) {
    return then(QString());
  }
  QPointer<LastDictationActions> self(this);
  services_.history.onStore(
      [](DictationHistoryAccess::OpenedStore vault) {
        if (!vault) return QString();
        auto records = (*vault)->recent(savedRecordsLooked);
        if (!records) return QString();
        for (const auto& record : *records) {
          if (record.finalTranscript && !record.finalTranscript->isEmpty()) return *record.finalTranscript;
        }
        return QString();
      },
      [self, then = std::move(then)](QString text) {
        if (self) then(std::move(text));
      });
}

void LastDictationActions::pasteLastTranscript(std::function<void()> done) {
  if (!isIdle()) {
    if (done) done();
    return;
  }
  withSavedTranscript([this, done](QString text) {
    if (text.isEmpty()) {
      hooks_.showNotice(InsertionNotices::nothingToPaste);
      if (done) done();
      return;
    }
    insertAgain(text, done);
  });
}

void LastDictationActions::copyLastTranscript() {
  if (!isIdle()) return;
  withSavedTranscript([this](QString text) {
    if (text.isEmpty()) {
      hooks_.showNotice(InsertionNotices::nothingToCopy);
      return;
    }
    // The user asked for this copy: a plain entry that clipboard histories may keep.
    services_.pasteboard.write({platform::Pasteboard::Item{{QStringLiteral("text/plain"), text.toUtf8()}}});
    hooks_.showSuccess();
  });
}

bool LastDictationActions::copyLastDictation() {
  const auto& last = services_.state.lastDictation();
  if (!last || last->text.isEmpty()) return false;
  return platform::copyPlainText(services_.pasteboard, last->text);
}

void LastDictationActions::loadLastDictationFromHistory() {
  if (!storage::HistoryPreferences(services_.defaults).hasEverEnabledHistory()) return;
  if (!services_.history.isOpen()) return;
  QPointer<AppState> state(&services_.state);
  services_.history.onStore(
      [](DictationHistoryAccess::OpenedStore vault) -> std::optional<LastDictation> {
        if (!vault) return std::nullopt;
        auto records = (*vault)->recent(savedRecordsLooked);
        if (!records) return std::nullopt;
        for (const auto& record : *records) {
          if (!record.finalTranscript || record.finalTranscript->isEmpty()) continue;
          return LastDictation{*record.finalTranscript, record.targetAppName, record.targetBundleID,
                               record.completedAt.value_or(record.startedAt)};
        }
        return std::nullopt;
      },
      [state](std::optional<LastDictation> last) {
        // A dictation of this run that ended meanwhile is newer than anything in the store.
        if (state && last && !state->lastDictation()) state->setLastDictation(*last);
      });
}

}  // namespace pellumar::app
