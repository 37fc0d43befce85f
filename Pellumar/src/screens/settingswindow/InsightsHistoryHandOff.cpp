/*
 * Builds the click handler that carries a breakdown row's dates, application and category into the
 * History list and then shows that list.
 */
#include "screens/settingswindow/InsightsHistoryHandOff.h"

#include "screens/history/HistoryViewModel.h"
#include "screens/settingswindow/SettingsRootModel.h"

namespace pellumar::app {

InsightsScreen::OpenDictations openDictationsInHistory(std::function<HistoryViewModel*()> history,
                                                       std::function<SettingsRootModel*()> root) {
  return [history = std::move(history), root = std::move(root)](
             const storage::DateInterval& interval, const std::optional<QString>& bundleIdentifier,
             const std::optional<storage::DictationCategory>& category) {
    // An empty function is tested before the call, since calling it would throw. The filter goes
    // in first, and the window still navigates when no History model exists.
    if (HistoryViewModel* model = history ? history() : nullptr)
      model->applyInsightsFilter(interval.start, interval.end, bundleIdentifier, category);
    // The Dictations tab of the History section, where the narrowed list is.
    if (SettingsRootModel* window = root ? root() : nullptr) window->navigate(QStringLiteral("history"));
  };
}

}  // namespace pellumar::app
