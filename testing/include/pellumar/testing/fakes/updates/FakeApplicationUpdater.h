#pragma once

#include <optional>

#include "pellumar/platform/updates/ApplicationUpdater.h"

namespace pellumar::testing {

// An updater a test steers: whether it starts and may check, its last check, and what a check
// finds. It counts the checks and shows nothing itself until the test says what was found.
class FakeApplicationUpdater final : public platform::ApplicationUpdater {
 public:
  struct Script {
    std::optional<platform::UpdaterError> startFailure;
    bool canCheck = true;
    bool checksInBackground = true;
    std::optional<QDateTime> lastCheck;
    int starts = 0;
    int checks = 0;
    bool automatic = false;
    // The updater made last, to answer through its delegate as a real one would.
    FakeApplicationUpdater* made = nullptr;
  };

  FakeApplicationUpdater(std::shared_ptr<Script> script, platform::ApplicationUpdaterDelegate& delegate,
                         platform::ApplicationUpdaterUserDriver& driver)
      : script_(std::move(script)), delegate_(delegate), driver_(driver) {
    script_->made = this;
  }
  ~FakeApplicationUpdater() override {
    if (script_->made == this) script_->made = nullptr;
  }

  // A maker for the application that hands every updater it makes the same script.
  static platform::MakeApplicationUpdater maker(std::shared_ptr<Script> script) {
    return [script](platform::ApplicationUpdaterDelegate& delegate, platform::ApplicationUpdaterUserDriver& driver) {
      return std::make_unique<FakeApplicationUpdater>(script, delegate, driver);
    };
  }

  Status<platform::UpdaterError> start() override {
    ++script_->starts;
    if (script_->startFailure) return unexpected(*script_->startFailure);
    return Done{};
  }
  bool canCheckForUpdates() const override { return script_->canCheck; }
  bool checksInBackground() const override { return script_->checksInBackground; }
  bool automaticallyChecksForUpdates() const override { return script_->automatic; }
  void setAutomaticallyChecksForUpdates(bool automatic) override { script_->automatic = automatic; }
  std::optional<QDateTime> lastUpdateCheckDate() const override { return script_->lastCheck; }
  void checkForUpdates() override { ++script_->checks; }

  platform::ApplicationUpdaterDelegate& delegate() { return delegate_; }
  platform::ApplicationUpdaterUserDriver& driver() { return driver_; }

 private:
  std::shared_ptr<Script> script_;
  platform::ApplicationUpdaterDelegate& delegate_;
  platform::ApplicationUpdaterUserDriver& driver_;
};

}  // namespace pellumar::testing
