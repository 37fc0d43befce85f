#include "shell/dictation/SharedHistoryAccess.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <utility>

namespace pellumar::app {

namespace {

SharedHistoryAccess::Opened noOpener() {
  return unexpected(storage::VaultError(
      storage::DictationVaultError::database(QStringLiteral("The history store can't be opened on this system."))));
}

}  // namespace

SharedHistoryAccess::Opener SharedHistoryAccess::offTheMainThread(BlockingOpener open) {
  return [open = std::move(open)](std::function<void(Opened)> done) {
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

void SharedHistoryAccess::resolveVault(std::function<void(OpenedStore)> done) {
  if (vault_) {
    answer({std::move(done)}, vault_.get());
    return;
  }
  waiting_.push_back(std::move(done));
  startOpening();
}

namespace {

storage::VaultError resetRefused() {
  return storage::DictationVaultError::database(
      QStringLiteral("The history store can't be reset now. Try again in a moment."));
}

}  // namespace

void SharedHistoryAccess::resetClosedStore(BlockingResetter reset,
                                           std::function<void(Status<storage::VaultError>)> done) {
  // Any request for a store that does not open tries to open it again: a reset held while such an
  // opening runs waits for it to fail, rather than being refused for a moment's overlap.
  if (opening_ && !vault_ && !resetting_ && !pendingReset_ && reset) {
    pendingReset_ = PendingReset{std::move(reset), std::move(done)};
    return;
  }
  if (vault_ || opening_ || resetting_ || !reset) {
    done(unexpected(resetRefused()));
    return;
  }
  // No opening starts while the files are being deleted; one asked for meanwhile starts after.
  resetting_ = true;
  std::weak_ptr<bool> alive = alive_;
  queue_.post([this, alive, reset = std::move(reset), done = std::move(done)] {
    auto result = std::make_shared<Status<storage::VaultError>>(reset());
    deliver([this, alive, done, result] {
      if (alive.expired()) return;
      resetting_ = false;
      if (!waiting_.empty() || !waitingWork_.empty()) startOpening();
      done(*result);
    });
  });
}

void SharedHistoryAccess::post(std::function<void(OpenedStore)> work) {
  if (vault_) {
    queue_.post([vault = vault_.get(), work = std::move(work)] { work(vault); });
    return;
  }
  waitingWork_.push_back(std::move(work));
  startOpening();
}

void SharedHistoryAccess::runAndWait(const std::function<void(storage::DictationVault*)>& work) {
  queue_.runAndWait([&] { work(vault_.get()); });
}

void SharedHistoryAccess::deliver(std::function<void()> then) {
  QMetaObject::invokeMethod(this, std::move(then), Qt::QueuedConnection);
}

void SharedHistoryAccess::startOpening() {
  if (opening_ || resetting_) return;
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
  if (!result) return settle(unexpected(result.error()));
  const bool collects = settings_.isHistoryEnabled();
  const QDateTime now = settings_.now();
  // The store's first write runs on its queue, not here: the main thread never waits for the disk.
  // The store is still opening meanwhile, so work asked for now waits with the rest.
  auto pending = std::make_shared<Opened>(std::move(result));
  std::weak_ptr<bool> alive = alive_;
  queue_.post([this, alive, pending, collects, now] {
    const Status<storage::VaultError> told = (**pending)->setInsightsHistoryCollectionEnabled(collects, now);
    QMetaObject::invokeMethod(
        this,
        [this, alive, pending, told] {
          if (alive.expired()) return;
          // Taken from the shared answer, so the store is closed here, on the main thread, when it failed.
          std::unique_ptr<storage::DictationVault> vault = std::move(**pending);
          if (!told) return settle(unexpected(told.error()));
          vault_ = std::move(vault);
          settle(vault_.get());
        },
        Qt::QueuedConnection);
  });
}

void SharedHistoryAccess::settle(Expected<storage::DictationVault*, storage::VaultError> outcome) {
  opening_ = false;
  auto waiters = std::exchange(waiting_, {});
  auto work = std::exchange(waitingWork_, {});
  // The work that waited goes to the queue now, ahead of anything asked for once the store is
  // known to be open, so the store sees it in the order it was asked for.
  for (auto& item : work) queue_.post([item = std::move(item), outcome] { item(outcome); });
  answer(std::move(waiters), outcome);
  if (auto pending = std::exchange(pendingReset_, std::nullopt)) {
    // A store that opened after all is erased through itself, not by deleting its files.
    if (outcome) return pending->done(unexpected(resetRefused()));
    resetClosedStore(std::move(pending->reset), std::move(pending->done));
  }
}

void SharedHistoryAccess::answer(std::vector<Waiter> waiters,
                                 Expected<storage::DictationVault*, storage::VaultError> result) {
  std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      this,
      [alive, waiters = std::move(waiters), result = std::move(result)] {
        if (alive.expired()) return;
        for (const auto& waiter : waiters) waiter(result);
      },
      Qt::QueuedConnection);
}

}  // namespace pellumar::app
