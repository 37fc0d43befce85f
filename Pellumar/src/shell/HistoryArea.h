#pragma once

#include <memory>

#include "pellumar/platform/desktop/DesktopApplications.h"
#include "screens/audiohistory/AudioHistoryViewModel.h"
#include "screens/audiohistory/QueuedAudioArchiveVault.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/history/QueuedHistoryVault.h"

namespace pellumar::app {

// The saved dictations' and the archived recordings' models over the shared store access, with the
// installed applications they name (shell/wiring/HistoryWiring.cpp, shell/wiring/AudioHistoryWiring.cpp).
// PellumarApplication holds it; its assembly and wiring files fill it.
struct HistoryArea {
  std::unique_ptr<QueuedHistoryVault> historyVault_;
  std::unique_ptr<HistoryViewModel> historyViewModel_;
  std::unique_ptr<QueuedAudioArchiveVault> audioArchiveVault_;
  std::unique_ptr<AudioHistoryViewModel> audioHistoryViewModel_;
  std::shared_ptr<const platform::DesktopApplications> desktopApplications_;
};

}  // namespace pellumar::app
