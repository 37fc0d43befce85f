/*
 * Opens the history store on the first request and gives later requests the same pointer. A
 * request that finds no open store joins the waiting list, and the first one there starts the
 * opener. Its result comes back through opened, which passes the history switch to the store
 * before keeping it, and answer then tells the waiting callers from the event loop. A failure is
 * not kept, so the next request opens again.
 */
#include "shell/SharedHistoryAccess.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace pellumar::app {

namespace {

SharedHistoryAccess::Opened noOpener() {
  return unexpected(storage::VaultError(
      storage::DictationVaultError::database(QStringLiteral("The history store can't be opened on this system."))));
}

}  // namespace

SharedHistoryAccess::Opener SharedHistoryAccess::offTheMainThread(BlockingOpener open) {
  return [open = std::move(open)](std::function<void(Opened)> done) {
    // The opener is copied into each task, because the returned function can be called again after
    // a failed opening.
    QThreadPool::globalInstance()->start([open, done = std::move(done)] {
      // The answer is a move-only store; the queued call below must be copyable.
      auto opened = std::make_shared<Opened>(open ? open() : noOpener());
      // The application object lives on the main thread: the answer is delivered there.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [done, opened] { done(std::move(*opened)); }, Qt::QueuedConnection);
    });
  };
}

SharedHistoryAccess::SharedHistoryAccess(Opener opener, Settings settings, QObject* parent)
    : QObject(parent), opener_(std::move(opener)), settings_(std::move(settings)) {}

SharedHistoryAccess::~SharedHistoryAccess() = default;

void SharedHistoryAccess::resolveVault(std::function<void(Expected<storage::DictationVault*, storage::VaultError>)> done) {
  if (vault_) {
    answer({std::move(done)}, vault_.get());
    return;
  }
  waiting_.push_back(std::move(done));
  // Three requests during one opening leave three callbacks in the list but run the opener once;
  // its one result answers them all.
  if (opening_) return;
  opening_ = true;
  if (!opener_) {
    opened(noOpener());
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  opener_([this, alive](Opened result) {
    if (alive.expired()) return;
    opened(std::move(result));
  });
}

void SharedHistoryAccess::opened(Opened result) {
  opening_ = false;
  auto waiters = std::exchange(waiting_, {});
  if (!result) {
    answer(std::move(waiters), unexpected(result.error()));
    return;
  }
  auto& vault = *result;
  const bool collects = settings_.isHistoryEnabled ? settings_.isHistoryEnabled() : true;
  const QDateTime now = settings_.now ? settings_.now() : QDateTime::currentDateTimeUtc();
  // vault_ is set only after this succeeds. On an error the store just opened is dropped with the
  // result, and the next request starts over.
  if (auto told = vault->setInsightsHistoryCollectionEnabled(collects, now); !told) {
    answer(std::move(waiters), unexpected(told.error()));
    return;
  }
  vault_ = std::move(vault);
  answer(std::move(waiters), vault_.get());
}

void SharedHistoryAccess::answer(std::vector<Waiter> waiters,
                                 Expected<storage::DictationVault*, storage::VaultError> result) {
  std::weak_ptr<bool> alive = alive_;
  // Queued even when the store is already open, so a callback never runs inside resolveVault.
  QMetaObject::invokeMethod(
      this,
      [alive, waiters = std::move(waiters), result = std::move(result)] {
        if (alive.expired()) return;
        for (const auto& waiter : waiters) waiter(result);
      },
      Qt::QueuedConnection);
}

}  // namespace pellumar::app
