// The share sheet as the running application has it: one model for the life of the settings
// window, opened by the Insights page's Share button.
#include "screens/brand/BrandAssets.h"
#include "shell/PellumarApplication.h"
#include "screens/sharesheet/ShareCardIcons.h"
#include "screens/sharesheet/ShareHighlightSheet.h"

namespace pellumar::app {

void PellumarApplication::makeShareSheet() {
  if (shareSheet_ || !settingsWindow_ || !settingsWindow_->insightsPage()) return;
  ShareHighlightSheet::Services services{*standardStore_};
  // Copies go through the clipboard dictations are pasted with; saves ask as the audio history's do.
  services.pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  services.chooseSaveLocation = chooseSaveLocation_;
  // Icons are drawn at 36 points on a card rendered at twice its size.
  services.surroundings = [icons = shareCardIcons(desktopApplications(), 72)] {
    ShareCardSurroundings around;
    around.logo = BrandAssets::vornLogoForInterface();
    around.appIcon = icons;
    return around;
  };
  shareSheet_ = std::make_unique<ShareHighlightSheet>(std::move(services));
  settingsWindow_->insightsPage()->useShareSheet(shareSheet_.get());
}

}  // namespace pellumar::app
