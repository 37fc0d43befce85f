#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// Keeps what the history holds in line with the user's settings. One one-shot timer stands at
// the store's earliest recovery-audio expiry; when it fires the expired audio is purged, the
// History screen refreshed and the timer set again. A dictation in flight when history is
// switched off is marked not to be stored, in memory at once and in the store. Both use only a
// store that is already open.
class RecoveryExpiry final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    DictationHistoryAccess& history;
    InFlightHistoryRecords& records;
    DictationClock& clock;
  };

  struct Hooks {
    // The screens that show recovery audio read the history again after a purge.
    RequiredHook<void()> refreshHistory{"RecoveryExpiry.refreshHistory"};
    RequiredHook<void(const QString& message, bool noSpeech)> showError{"RecoveryExpiry.showError"};
  };

  static constexpr double minimumInterval = 1.0;
  // A purge that keeps failing is tried again after 2, 4, 8 … seconds, at most this long apart.
  static constexpr double longestPurgeBackoff = 300.0;

  RecoveryExpiry(Services services, Hooks hooks, QObject* parent = nullptr);

  // Returns at once; the timer is re-armed on the main thread afterwards.
  void scheduleRecoveryExpiry();
  // Cancels the pending timer and arms one for the store's earliest expiry, if there is any.
  void scheduleRecoveryExpiryNow();

  // History was switched off while the dictation of `id` was under way.
  void markNonPersistent(const QUuid& id);

  bool hasPendingTimer() const { return timer_ != nullptr; }
  // The interval of the pending timer, when one is pending.
  double pendingInterval() const { return timer_ ? pendingInterval_ : 0; }
  int consecutivePurgeFailures() const { return purgeFailures_; }

 private:
  void scheduleRecoveryExpiryAt(const QDateTime& next);
  void timerFired();
  double purgeBackoff() const;

  Services services_;
  Hooks hooks_;
  std::unique_ptr<DictationClock::Scheduled> timer_;
  double pendingInterval_ = 0;
  int purgeFailures_ = 0;
};

}  // namespace pellumar::app
