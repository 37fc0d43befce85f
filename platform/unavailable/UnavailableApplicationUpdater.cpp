/*
 * Stands in for an updater where updates are unavailable: starting succeeds, and a check the user
 * asks for ends in an error shown through the driver. The delegate is asked first and told last,
 * once the driver runs the callback it was handed. Both are held by reference and must outlive the
 * updater.
 */
#include "pellumar/platform/updates/ApplicationUpdater.h"

namespace pellumar::platform {

namespace {

class UnavailableApplicationUpdater final : public ApplicationUpdater {
 public:
  UnavailableApplicationUpdater(ApplicationUpdaterDelegate& delegate, ApplicationUpdaterUserDriver& driver)
      : delegate_(delegate), driver_(driver) {}

  Status<UpdaterError> start() override { return Done{}; }
  bool canCheckForUpdates() const override { return true; }
  bool checksInBackground() const override { return false; }
  bool automaticallyChecksForUpdates() const override { return automatic_; }
  // Kept so that the switch reads back, though no check ever runs on its own.
  void setAutomaticallyChecksForUpdates(bool automatic) override { automatic_ = automatic; }
  std::optional<QDateTime> lastUpdateCheckDate() const override { return std::nullopt; }

  void checkForUpdates() override {
    if (!delegate_.mayCheckForUpdates()) return;
    const UpdaterError error{applicationUpdatesUnavailableMessage, QString()};
    // The callback holds its own copy of the error and the delegate by reference, but not `this`,
    // so it does not depend on the updater still existing.
    driver_.showUpdaterError(error, [&delegate = delegate_, error] { delegate.updateCycleFinished(error); });
  }

 private:
  ApplicationUpdaterDelegate& delegate_;
  ApplicationUpdaterUserDriver& driver_;
  bool automatic_ = false;
};

}  // namespace

std::unique_ptr<ApplicationUpdater> makeUnavailableApplicationUpdater(ApplicationUpdaterDelegate& delegate,
                                                                      ApplicationUpdaterUserDriver& driver) {
  return std::make_unique<UnavailableApplicationUpdater>(delegate, driver);
}

}  // namespace pellumar::platform
