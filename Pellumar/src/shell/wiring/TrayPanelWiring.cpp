#include <QDateTime>
#include <QPointer>

#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

void PellumarApplication::toggleTrayPanel(const QRect& trayIcon, const QPoint& pointer) {
  if (!trayPanel_) {
    QPointer<PellumarApplication> self(this);
    TrayPanelModel::Services services{*history_};
    services.historyEnabled = [defaults = identityDefaults_] {
      const storage::HistoryPreferences preferences(*defaults);
      return preferences.isHistoryEnabled() || preferences.hasEverEnabledHistory();
    };
    services.now = [] { return QDateTime::currentDateTime(); };
    services.historyChanged = [self] {
      if (!self) return;
      self->todayUsage_->dictationsChanged();
      // The window's history list with it, at once on screen or when the window is next shown.
      if (self->settingsWindow_) self->settingsWindow_->dictationDataChanged();
    };
    trayPanelModel_ = std::make_unique<TrayPanelModel>(std::move(services), std::make_unique<MainLoopOneShotTimer>());
    // The History list of the settings window changed (a deletion, a clear, a refresh): the panel
    // reloads, shown or not, so both show the same dictations.
    if (historyViewModel_) {
      connect(historyViewModel_.get(), &HistoryViewModel::recordsChanged, trayPanelModel_.get(),
              [model = trayPanelModel_.get()] { model->historyListChanged(); });
    }
    TrayPanelController::Actions actions;
    actions.toggleRecording = [self] {
      if (self) self->controller_->toggleRecording();
    };
    actions.pasteLast = [self] {
      if (self) self->pasteLastTranscript();
    };
    actions.openSettings = [self] {
      if (self && self->settingsWindow_) self->settingsWindow_->show(false);
    };
    actions.openSettingsSection = [self](const QString& section) {
      if (self && self->settingsWindow_) self->settingsWindow_->openSection(section);
    };
    // The controller asks only when the value differs from the state's.
    actions.setShowsAtAllTimes = [self](bool) {
      if (self) self->toggleShowsAtAllTimes();
    };
    actions.transcribeRecordings = [self](const QList<QUrl>& files) {
      if (self) self->transcribeRecordings(files);
    };
    TrayPanelController::TabServices tabs;
    tabs.models = modelManager_.get();
    tabs.onboarding = onboarding_.get();
    tabs.settings = settings_.get();
    tabs.standardStore = standardStore_;
    tabs.applications = desktopApplications();
    tabs.makeTimer = [] { return std::make_unique<MainLoopOneShotTimer>(); };
    tabs.now = [] { return QDateTime::currentDateTime(); };
    tabs.monitors = eventMonitors_;
    trayPanel_ = std::make_unique<TrayPanelController>(*trayPanelModel_, *state_, std::move(actions), std::move(tabs));
  }
  trayPanel_->toggle(trayIcon, pointer);
}

void PellumarApplication::closeTrayPanel() {
  if (trayPanel_) trayPanel_->close();
}

void PellumarApplication::trayPanelDictationDataChanged() {
  // A closed panel catches up when it is next shown.
  if (trayPanel_ && trayPanel_->isVisible()) trayPanelModel_->reload();
}

}  // namespace pellumar::app
