#include "screens/insightspage/InsightsScreenWiring.h"

#include "screens/insights/InsightsViewModel.h"
#include "screens/insightspage/AppIconCache.h"

namespace pellumar::app {

std::unique_ptr<InsightsScreen> insightsScreenFor(InsightsViewModel& model, SettingsStore& standardStore,
                                                  InsightsScreen::OpenDictations openDictations,
                                                  std::shared_ptr<AppIconCache> icons) {
  auto page = std::make_unique<InsightsScreen>(InsightsScreen::Services{
      standardStore, [&model]() -> const storage::InsightsReport& { return model.report(); },
      [&model] { return model.range(); }, [&model] { return model.errorMessageText(); },
      [&model](storage::InsightsRange range) { model.select(range); }, [&model] { model.refresh(); },
      [] { return QDateTime::currentDateTime(); }, QLocale(), [&model] { return model.selectedInterval(); },
      std::move(openDictations), std::move(icons)});
  InsightsScreen* shown = page.get();
  QObject::connect(&model, &InsightsViewModel::reportChanged, shown, &InsightsScreen::reload);
  QObject::connect(&model, &InsightsViewModel::errorMessageChanged, shown, &InsightsScreen::reload);
  QObject::connect(&model, &InsightsViewModel::rangeChanged, shown, &InsightsScreen::reloadRange);
  auto privacy = std::make_unique<InsightsPrivacySheet>(InsightsPrivacySheet::Services{
      [&model] { return model.retainedUsageEnabled(); }, [&model] { return model.isUpdatingRetention(); },
      [&model] { return model.retentionErrorText(); }, [&model](bool enabled) { model.setRetentionEnabled(enabled); }});
  QObject::connect(&model, &InsightsViewModel::retentionChanged, privacy.get(), &InsightsPrivacySheet::reload);
  page->usePrivacySheet(std::move(privacy));
  return page;
}

}  // namespace pellumar::app
