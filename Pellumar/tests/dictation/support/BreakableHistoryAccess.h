#pragma once

#include "flow/dictation/target/DictationHistoryAccess.h"

namespace pellumar::app::testing {

// A history access that fails every opening on command, with the reason SQLite gives for a
// damaged file, and otherwise hands the work to the store it wraps.
class BreakableHistoryAccess final : public DictationHistoryAccess {
 public:
  explicit BreakableHistoryAccess(DictationHistoryAccess& inner) : inner_(inner) {}
  void post(std::function<void(OpenedStore)> work) override {
    if (broken) return work(unexpected(storage::DictationVaultError::database(QStringLiteral("file is not a database"))));
    inner_.post(std::move(work));
  }
  void runAndWait(const std::function<void(storage::DictationVault*)>& work) override {
    if (broken) return work(nullptr);
    inner_.runAndWait(work);
  }
  bool isOpen() const override { return !broken && inner_.isOpen(); }
  void deliver(std::function<void()> then) override { inner_.deliver(std::move(then)); }

  bool broken = false;

 private:
  DictationHistoryAccess& inner_;
};

}  // namespace pellumar::app::testing
