#pragma once

#include "flow/dictation/target/DictationHistoryAccess.h"

namespace pellumar::app::testing {

// A history access whose store work runs at once on the calling thread, once the opening has
// answered: the tests that drive the controllers see the store's state right after each step.
class InlineHistoryAccess : public DictationHistoryAccess {
 public:
  virtual void resolveVault(std::function<void(OpenedStore)> done) = 0;
  virtual storage::DictationVault* openVault() const = 0;

  void post(std::function<void(OpenedStore)> work) override { resolveVault(std::move(work)); }
  void runAndWait(const std::function<void(storage::DictationVault*)>& work) override {
    ++waits;
    work(openVault());
  }
  void deliver(std::function<void()> then) override { then(); }
  bool isOpen() const override { return openVault() != nullptr; }

  // How often the caller waited for the store: the main thread never should.
  int waits = 0;
};

}  // namespace pellumar::app::testing
