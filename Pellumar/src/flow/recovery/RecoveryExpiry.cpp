/*
 * Runs a loop around one timer: the store is asked for its next expiry, the timer is armed for it,
 * and its firing purges, refreshes the screens and asks again. Store work goes through onStore,
 * whose second callback takes the result back to this object, guarded by a QPointer because the
 * object may be gone by then. The failure count links one round to the next by stretching the
 * wait. Marking a dictation as not to be stored runs apart from this loop and shares only the
 * history access with it.
 */
#include "flow/recovery/RecoveryExpiry.h"

#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace pellumar::app {

namespace {

Q_LOGGING_CATEGORY(expiryLog, PELLUMAR_LOG_SUBSYSTEM ".Recovery")

}  // namespace

RecoveryExpiry::RecoveryExpiry(Services services, Hooks hooks, QObject* parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks)) {}

void RecoveryExpiry::scheduleRecoveryExpiry() {
  QPointer<RecoveryExpiry> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->scheduleRecoveryExpiryNow();
      },
      Qt::QueuedConnection);
}

// Doubles the wait with each consecutive failure: 3 failures give 8 s, 8 give 256 s, and 9 would
// give 512 s but are held to 300. Capping the exponent at 16 keeps the power small however long
// the failures go on.
double RecoveryExpiry::purgeBackoff() const {
  if (purgeFailures_ == 0) return minimumInterval;
  return std::min(std::pow(2.0, std::min(purgeFailures_, 16)), longestPurgeBackoff);
}

void RecoveryExpiry::scheduleRecoveryExpiryNow() {
  timer_.reset();
  if (!services_.history.isOpen()) return;
  QPointer<RecoveryExpiry> self(this);
  services_.history.onStore(
      [](DictationHistoryAccess::OpenedStore opened) -> std::optional<QDateTime> {
        if (!opened) return std::nullopt;
        // A failed query and a store without any expiry both end as nullopt, so neither arms a
        // timer.
        auto next = (*opened)->nextRecoveryExpiry();
        return next ? *next : std::nullopt;
      },
      [self](std::optional<QDateTime> next) {
        if (self && next) self->scheduleRecoveryExpiryAt(*next);
      });
}

void RecoveryExpiry::scheduleRecoveryExpiryAt(const QDateTime& next) {
  timer_.reset();
  // Negative when the expiry has passed; the larger value wins. After 3 failures, an expiry 5 s
  // overdue waits 8 s, while one 60 s ahead still waits 60.
  const double untilExpiry = static_cast<double>(services_.clock.now().msecsTo(next)) / 1000.0;
  // An expiry that is already due after a failed purge would otherwise be tried every second.
  const double interval = std::max(untilExpiry, purgeBackoff());
  pendingInterval_ = interval;
  QPointer<RecoveryExpiry> self(this);
  // The firing hands over to a task of its own: the purge replaces the timer, which must not be
  // destroyed while it is still delivering.
  timer_ = services_.clock.schedule(interval, [self] {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self) self->timerFired();
        },
        Qt::QueuedConnection);
  });
}

// With the store closed, the screens are refreshed but no timer is set, so the loop rests until
// scheduling is requested again.
void RecoveryExpiry::timerFired() {
  timer_.reset();
  if (!services_.history.isOpen()) {
    hooks_.refreshHistory();
    return;
  }
  QPointer<RecoveryExpiry> self(this);
  services_.history.onStore(
      [now = services_.clock.now()](DictationHistoryAccess::OpenedStore opened) -> std::optional<QString> {
        // A store that could not be opened counts as a failed purge.
        if (!opened) return storage::describe(opened.error());
        auto purged = (*opened)->purgeExpiredRecoveryAudio(now);
        if (!purged) return storage::describe(purged.error());
        return std::nullopt;
      },
      [self](std::optional<QString> failure) {
        if (!self) return;
        if (failure) {
          // The count must change before the rescheduling below, which reads it through
          // purgeBackoff.
          ++self->purgeFailures_;
          qCWarning(expiryLog, "Expired recovery audio could not be removed: %s", qUtf8Printable(*failure));
        } else {
          self->purgeFailures_ = 0;
        }
        self->hooks_.refreshHistory();
        self->scheduleRecoveryExpiryNow();
      });
}

void RecoveryExpiry::markNonPersistent(const QUuid& id) {
  // Set before anything waits, so that a dictation ending first already sees it.
  services_.records.nonPersistentHistoryIDs.insert(id);
  QPointer<RecoveryExpiry> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, id] {
        // With the store closed, the mark in memory stands alone.
        if (!self || !self->services_.history.isOpen()) return;
        self->services_.history.onStore(
            [id](DictationHistoryAccess::OpenedStore opened) -> std::optional<QString> {
              if (!opened) return std::nullopt;
              if (auto suppressed = (*opened)->suppressPersistence(id); !suppressed) return storage::describe(suppressed.error());
              return std::nullopt;
            },
            [self](std::optional<QString> failure) {
              if (self && failure) self->hooks_.showError(tr("Could not update local history: ") + *failure, false);
            });
      },
      Qt::QueuedConnection);
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_RecoveryExpiry.cpp"
