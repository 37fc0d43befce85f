// The archive of recordings as the running application has it: one model over the shared
// history store for the life of the process, and its page in the settings window's History
// section.
#include <QPointer>

#include "screens/audiohistory/AudioHistoryPageModel.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

void PellumarApplication::makeAudioHistoryViewModel() {
  if (audioHistoryViewModel_) return;
  audioArchiveVault_ = std::make_unique<QueuedAudioArchiveVault>(*history_);
  QPointer<PellumarApplication> self(this);
  AudioHistoryViewModel::Services services{*identityDefaults_, audioPlayback_.get(), nullptr, fileManager_.get()};
  services.chooseSaveLocation = chooseSaveLocation_;
  services.now = [] { return QDateTime::currentDateTime(); };
  services.vaultProvider = [self](HistoryAnswer<AudioArchiveVault*> answer) {
    if (!self) return answer(unexpected(HistoryFailure::applicationGone()));
    self->audioArchiveVault_->provide(std::move(answer));
  };
  // Copies go through the clipboard dictations are pasted with.
  services.pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  audioHistoryViewModel_ = std::make_unique<AudioHistoryViewModel>(std::move(services));
}

void PellumarApplication::showAudioHistoryInSettingsWindow() {
  settingsWindow_->useAudioHistoryPage(std::make_unique<AudioHistoryPageModel>(*audioHistoryViewModel_, desktopApplications()));
}

}  // namespace pellumar::app
