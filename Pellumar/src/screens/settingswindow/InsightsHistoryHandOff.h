#pragma once

#include <functional>

#include "screens/insightspage/InsightsScreen.h"

namespace pellumar::app {

class HistoryViewModel;
class SettingsRootModel;

// The Insights page's way into History: the list narrowed to the dates and the application or
// category of a breakdown row, on its Dictations tab, shown in the settings window. Each is read
// at the click, so a History model made after the page is the one used; a missing one is skipped.
InsightsScreen::OpenDictations openDictationsInHistory(std::function<HistoryViewModel*()> history,
                                                       std::function<SettingsRootModel*()> root);

}  // namespace pellumar::app
