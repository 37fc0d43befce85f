#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app {

// The history store as the application reaches it: opened once for everyone, on demand, and used
// only on the store's own serial queue, so sealing a long recording or counting the day never
// holds up the interface. Work runs in the order it was asked for; what the main thread needs
// from it comes back as a value.
class DictationHistoryAccess {
 public:
  using OpenedStore = Expected<storage::DictationVault*, storage::VaultError>;

  virtual ~DictationHistoryAccess() = default;

  // Runs `work` on the store's queue after all store work asked for before it, with the open store
  // (opening it when needed) or why it cannot open; a failure is not kept, the next call tries
  // again. Returns at once. `work` must touch nothing of the main thread.
  virtual void post(std::function<void(OpenedStore)> work) = 0;
  // Runs `work` on the store's queue and waits for it, with the store when it is open and null
  // otherwise; it never opens the store. Never on the main thread, which would wait behind an
  // export or a long recording being sealed: for tests and for work already off it.
  virtual void runAndWait(const std::function<void(storage::DictationVault*)>& work) = 0;
  // Whether the store is open; asked on the main thread, it never opens the store.
  virtual bool isOpen() const = 0;
  // Runs `then` on the main thread, after what was delivered before it. Callable from the queue.
  virtual void deliver(std::function<void()> then) = 0;

  // Runs `work(OpenedStore)` on the store's queue and hands its value to `then` on the main thread.
  template <class Work, class Then>
  void onStore(Work work, Then then) {
    using Result = std::invoke_result_t<Work&, OpenedStore>;
    post([this, work = std::move(work), then = std::move(then)](OpenedStore opened) mutable {
      auto result = std::make_shared<Result>(work(std::move(opened)));
      deliver([then, result] { then(std::move(*result)); });
    });
  }

  // Runs `work(DictationVault&)` on the store's queue when the store opens; nothing is answered.
  template <class Work>
  void onOpenStore(Work work) {
    post([work = std::move(work)](const OpenedStore& opened) mutable {
      if (opened) work(**opened);
    });
  }

  // Runs `work(DictationVault&)` on the store's queue and waits for its value; `fallback` when the
  // store is not open.
  template <class Work, class Result = std::invoke_result_t<Work&, storage::DictationVault&>>
  Result waitForStore(Work work, Result fallback) {
    runAndWait([&](storage::DictationVault* vault) {
      if (vault) fallback = work(*vault);
    });
    return fallback;
  }
};

}  // namespace pellumar::app
