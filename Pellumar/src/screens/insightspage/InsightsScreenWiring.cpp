/*
 * Builds the Insights page and its privacy sheet over one view model and returns the page, which
 * owns the sheet. Reads and requests go through hooks that call the model at the moment of use,
 * while the model's change signals tell the page or sheet to reload. The hooks hold the model by
 * reference, so it must outlive the page.
 */
#include "screens/insightspage/InsightsScreenWiring.h"

#include "screens/insights/InsightsViewModel.h"
#include "screens/insightspage/AppIconCache.h"

namespace pellumar::app {

std::unique_ptr<InsightsScreen> insightsScreenFor(InsightsViewModel& model, SettingsStore& standardStore,
                                                  InsightsScreen::OpenDictations openDictations,
                                                  std::shared_ptr<AppIconCache> icons) {
  // Positional initialisation follows the declaration order of the struct's fields, so reordering
  // them there changes what lands where.
  InsightsScreen::Services services{standardStore, model.report(), QLocale(), std::move(openDictations), std::move(icons)};
  services.range = [&model] { return model.range(); };
  services.errorMessage = [&model] { return model.errorMessageText(); };
  services.select = [&model](storage::InsightsRange range) { model.select(range); };
  services.refresh = [&model] { model.refresh(); };
  services.now = [] { return QDateTime::currentDateTime(); };
  services.selectedInterval = [&model] { return model.selectedInterval(); };
  auto page = std::make_unique<InsightsScreen>(std::move(services));
  InsightsScreen* shown = page.get();
  // With the page as receiver, Qt drops these connections when it is destroyed.
  QObject::connect(&model, &InsightsViewModel::reportChanged, shown, &InsightsScreen::reload);
  QObject::connect(&model, &InsightsViewModel::errorMessageChanged, shown, &InsightsScreen::reload);
  QObject::connect(&model, &InsightsViewModel::rangeChanged, shown, &InsightsScreen::reloadRange);
  InsightsPrivacySheet::Services sheet;
  sheet.retainedUsageEnabled = [&model] { return model.retainedUsageEnabled(); };
  sheet.isUpdatingRetention = [&model] { return model.isUpdatingRetention(); };
  sheet.retentionError = [&model] { return model.retentionErrorText(); };
  sheet.setRetentionEnabled = [&model](bool enabled) { model.setRetentionEnabled(enabled); };
  auto privacy = std::make_unique<InsightsPrivacySheet>(std::move(sheet));
  // Moving the unique_ptr afterwards hands over ownership but leaves the sheet at the same
  // address, so this connection stays valid.
  QObject::connect(&model, &InsightsViewModel::retentionChanged, privacy.get(), &InsightsPrivacySheet::reload);
  page->usePrivacySheet(std::move(privacy));
  return page;
}

}  // namespace pellumar::app
