#pragma once

namespace pellumar::app {

// The one step that helps with the error the overlay shows, when there is one.
enum class ErrorRemedy {
  none,
  // No usable speech model: the Models page downloads one or replaces a damaged one.
  openModels,
};

}  // namespace pellumar::app
