#include <QPointer>

#include "shell/PellumarApplication.h"

namespace pellumar::app {

void PellumarApplication::makeUpdates() {
  QPointer<PellumarApplication> self(this);
  AppUpdater::Services services;
  services.defaults = identityDefaults_;
  services.makeUpdater = makeUpdater_;
  // The alerts are drawn by the About page, where the checks are asked for.
  services.presentAlertHost = [self] {
    if (self && self->settingsWindow_) self->settingsWindow_->openSection(QStringLiteral("About"));
  };
  updater_ = std::make_unique<AppUpdater>(std::move(services));
  updatesViewModel_ =
      std::make_unique<UpdatesViewModel>(*updater_, UpdatesViewModel::bundleVersion(), UpdatesViewModel::bundleBuild());
}

}  // namespace pellumar::app
