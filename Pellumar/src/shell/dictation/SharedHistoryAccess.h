#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::app {

// The one way the application reaches the history store: the first caller starts the opening,
// every caller that asks meanwhile waits for that same opening, and the open store is kept for
// the life of the process. A failed opening is not kept: the next call opens afresh. Lives on the
// main thread; once open, the store is used only on its own serial queue, which finishes the work
// already asked for before the store is closed.
class SharedHistoryAccess final : public QObject, public DictationHistoryAccess {
  Q_OBJECT

 public:
  using Opened = Expected<std::unique_ptr<storage::DictationVault>, storage::VaultError>;
  // Opens the store and answers once, on the main thread.
  using Opener = std::function<void(std::function<void(Opened)>)>;
  // Opens the store and returns it; it reads the key and the database, so it may block.
  using BlockingOpener = std::function<Opened()>;
  // Deletes the store while it is not open (it does not open); it touches the disk and the key.
  using BlockingResetter = std::function<Status<storage::VaultError>()>;

  struct Settings {
    // Whether usage insights are collected: the history switch, read at each opening.
    RequiredHook<bool()> isHistoryEnabled{"SharedHistoryAccess::Settings.isHistoryEnabled"};
    RequiredHook<QDateTime()> now{"SharedHistoryAccess::Settings.now"};
  };

  // An opener that runs `open` on a worker thread, so the main thread never waits for the key or
  // the disk, and answers on the main thread. Without `open` every opening fails.
  static Opener offTheMainThread(BlockingOpener open);

  SharedHistoryAccess(Opener opener, Settings settings, QObject* parent = nullptr);
  ~SharedHistoryAccess() override;

  void post(std::function<void(OpenedStore)> work) override;
  void runAndWait(const std::function<void(storage::DictationVault*)>& work) override;
  void deliver(std::function<void()> then) override;
  bool isOpen() const override { return vault_ != nullptr; }

  // The opening alone: `done` runs later on the main thread with the store, which it may only hand
  // to the queue, or with why it cannot open.
  void resolveVault(std::function<void(OpenedStore)> done);
  // The store when it is open, else null; never opens it. For the same use as `resolveVault`.
  storage::DictationVault* openVault() const { return vault_.get(); }
  bool isOpening() const { return opening_; }
  // Runs `reset` on the store's queue, after the work asked for before it, while the store is
  // neither open nor opening; `done` runs on the main thread. An open store is erased through
  // itself instead, so this refuses it.
  void resetClosedStore(BlockingResetter reset, std::function<void(Status<storage::VaultError>)> done);

 private:
  using Waiter = std::function<void(Expected<storage::DictationVault*, storage::VaultError>)>;
  void startOpening();
  void opened(Opened result);
  void settle(Expected<storage::DictationVault*, storage::VaultError> outcome);
  void answer(std::vector<Waiter> waiters, Expected<storage::DictationVault*, storage::VaultError> result);

  Opener opener_;
  Settings settings_;
  std::unique_ptr<storage::DictationVault> vault_;
  bool opening_ = false;
  bool resetting_ = false;
  // A reset asked for while an opening was under way: it runs once that opening has failed.
  struct PendingReset {
    BlockingResetter reset;
    std::function<void(Status<storage::VaultError>)> done;
  };
  std::optional<PendingReset> pendingReset_;
  std::vector<Waiter> waiting_;
  std::vector<std::function<void(OpenedStore)>> waitingWork_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Declared last, so it finishes its work before anything it uses is gone.
  SerialDispatchQueue queue_{QStringLiteral("com.pellumar.app.historyStore")};
};

}  // namespace pellumar::app
