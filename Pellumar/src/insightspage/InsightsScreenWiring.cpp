/*
 * Builds the insights screen and joins it to its model both ways: the page reads and commands the
 * model through callbacks, and the model's change signals make the page reload.
 */
#include "insightspage/InsightsScreenWiring.h"

#include "insights/InsightsViewModel.h"

namespace pellumar::app {

std::unique_ptr<InsightsScreen> insightsScreenFor(InsightsViewModel& model, SettingsStore& standardStore) {
  auto page = std::make_unique<InsightsScreen>(InsightsScreen::Services{
      standardStore, [&model]() -> const storage::InsightsReport& { return model.report(); },
      [&model] { return model.range(); }, [&model] { return model.errorMessageText(); },
      [&model](storage::InsightsRange range) { model.select(range); }, [&model] { model.refresh(); },
      [] { return QDateTime::currentDateTime(); }});
  // With the page as receiver, the connections end when it is destroyed. The callbacks hold the
  // model by reference, so the model must outlive the page.
  InsightsScreen* shown = page.get();
  QObject::connect(&model, &InsightsViewModel::reportChanged, shown, &InsightsScreen::reload);
  QObject::connect(&model, &InsightsViewModel::errorMessageChanged, shown, &InsightsScreen::reload);
  QObject::connect(&model, &InsightsViewModel::rangeChanged, shown, &InsightsScreen::reloadRange);
  return page;
}

}  // namespace pellumar::app
