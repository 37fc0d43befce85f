#pragma once

namespace pellumar::app {

// What the home page can open.
enum class OverviewDestination { audio, models, history, insights, shortcuts, help };

}  // namespace pellumar::app
