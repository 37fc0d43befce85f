#pragma once

#include <memory>

#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/recording/QtDictationClock.h"
#include "flow/sound/DictationSoundPlayer.h"
#include "flow/state/AppState.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/platform/desktop/FileManager.h"
#include "screens/audiohistory/SaveLocationChooser.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/settingswindow/SettingsNotifications.h"
#include "shell/dictation/SharedHistoryAccess.h"

namespace pellumar::app {

// The stores, the clock, the sounds and the application state, the recorder and the history
// access, the services the platform hands over at start, and the announcements every area sends:
// built first, so that they go last.
// PellumarApplication holds it; its assembly and wiring files fill it.
struct ApplicationStateArea {
  std::shared_ptr<SettingsStore> standardStore_;
  std::shared_ptr<SettingsStore> identityDefaults_;
  QtDictationClock clock_;
  std::unique_ptr<DictationSoundPlayer> sounds_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<DictationRecorder> recorder_;
  std::unique_ptr<SharedHistoryAccess> history_;
  SharedHistoryAccess::BlockingResetter resetVault_;
  std::shared_ptr<platform::AudioPlayback> audioPlayback_;
  std::shared_ptr<platform::FileManager> fileManager_;
  ChooseSaveLocation chooseSaveLocation_;
  // Announces changes of the overlay's settings to whoever shows the overlay.
  OverlayNotifications overlayNotifications_;
  // Asks the settings window for a section, wherever the request comes from.
  SettingsNotifications settingsNotifications_;
};

}  // namespace pellumar::app
