#pragma once

#include <memory>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/platform/updates/ApplicationUpdater.h"
#include "pellumar/runtime/download/VerifiedModelDownloader.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"
#include "screens/insights/InsightsViewModel.h"
#include "screens/onboarding/OnboardingScreenModel.h"
#include "screens/privacypage/UsageStatsRetention.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/sharesheet/ShareHighlightSheet.h"
#include "screens/snippets/SnippetsPage.h"
#include "screens/snippets/SnippetsViewModel.h"
#include "screens/transcribepage/TranscribeScreen.h"
#include "screens/updates/AppUpdater.h"
#include "screens/updates/UpdatesViewModel.h"
#include "screens/voiceprofile/VoiceProfileScreen.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"
#include "shell/SettingsWindowWiring.h"
#include "shell/triggers/ShortcutSettings.h"

namespace pellumar::app {

// The settings window, the first-run screen and the models of their pages, built by the settings
// window's launch step (shell/assembly/SettingsWindowAssembly.cpp and the wiring files it names): built
// last, so that they go first.
// PellumarApplication holds it; its assembly and wiring files fill it.
struct SettingsWindowArea {
  // Whether usage figures outlive deleted dictations, as the privacy page shows it.
  std::unique_ptr<UsageStatsRetention> usageStats_;
  std::unique_ptr<ShortcutSettings> shortcutSettings_;
  // The usage figures the General page shows, read on the store's queue.
  std::unique_ptr<InsightsViewModel> insights_;
  // The Insights page's share sheet; before the settings window, whose page shows it, so that it goes after.
  std::unique_ptr<ShareHighlightSheet> shareSheet_;
  std::unique_ptr<SettingsWindowController> settingsWindow_;
  std::unique_ptr<OnboardingScreenModel> onboardingScreen_;
  std::unique_ptr<SettingsViewModel> settings_;
  // The word check's one owner, and what the Voice profile model downloads its model with.
  std::unique_ptr<WordCheckService> wordCheck_;
  VerifiedModelDownloader wordCheckDownloader_;
  std::shared_ptr<const FileLocations> modelLocations_;
  // The run's verdicts on model files, shared with the engines and the Models list.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> modelVerifications_;
  std::unique_ptr<VoiceProfileViewModel> voiceProfile_;
  std::unique_ptr<VoiceProfileScreen> voiceProfilePage_;
  std::unique_ptr<SnippetsViewModel> snippets_;
  std::unique_ptr<SnippetsPage> snippetsPage_;
  // After the file transcription's coordinator (an earlier part), so that it goes first.
  std::unique_ptr<TranscribeScreen> transcribePage_;
  platform::MakeApplicationUpdater makeUpdater_;
  // The Parakeet tensor summaries the support report carries.
  std::function<QStringList()> tensorSummaries_;
  std::unique_ptr<AppUpdater> updater_;
  std::unique_ptr<UpdatesViewModel> updatesViewModel_;
  std::unique_ptr<SettingsWindowWiring> settingsWiring_;
  // What the settings model asks of the desktop, kept until the settings window's step builds it.
  SettingsViewModel::Services settingsServices_;
};

}  // namespace pellumar::app
