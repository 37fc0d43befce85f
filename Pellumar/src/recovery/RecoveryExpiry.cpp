#include "recovery/RecoveryExpiry.h"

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

double RecoveryExpiry::purgeBackoff() const {
  if (purgeFailures_ == 0) return minimumInterval;
  return std::min(std::pow(2.0, std::min(purgeFailures_, 16)), longestPurgeBackoff);
}

void RecoveryExpiry::scheduleRecoveryExpiryNow() {
  timer_.reset();
  auto* vault = services_.history.openVault();
  if (!vault) return;
  const auto next = vault->nextRecoveryExpiry();
  if (!next || !next->has_value()) return;
  const double untilExpiry = static_cast<double>(services_.clock.now().msecsTo(**next)) / 1000.0;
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

void RecoveryExpiry::timerFired() {
  timer_.reset();
  if (auto* vault = services_.history.openVault()) {
    if (auto purged = vault->purgeExpiredRecoveryAudio(services_.clock.now())) {
      purgeFailures_ = 0;
    } else {
      ++purgeFailures_;
      qCWarning(expiryLog, "Expired recovery audio could not be removed: %s", qUtf8Printable(storage::describe(purged.error())));
    }
  }
  hooks_.refreshHistory();
  scheduleRecoveryExpiryNow();
}

void RecoveryExpiry::markNonPersistent(const QUuid& id) {
  // Set before anything waits, so that a dictation ending first already sees it.
  services_.records.nonPersistentHistoryIDs.insert(id);
  QPointer<RecoveryExpiry> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, id] {
        if (!self) return;
        auto* vault = self->services_.history.openVault();
        if (!vault) return;
        if (auto suppressed = vault->suppressPersistence(id); !suppressed) {
          self->hooks_.showError(tr("Could not update local history: ") + storage::describe(suppressed.error()), false);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace pellumar::app
