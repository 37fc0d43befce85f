#pragma once

#include <QString>
#include <optional>

namespace pellumar::platform {

// Whether the X server that Qt will connect to can be reached. Qt aborts without one (with advice
// about reinstalling), so the application asks first. Answers why not, in words for the user, or
// nothing when Qt is told to use a platform other than X11 or the display opens.
std::optional<QString> missingX11Display();

}  // namespace pellumar::platform
