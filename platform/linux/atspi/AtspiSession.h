#pragma once

namespace pellumar::platform::atspi {

// Joins the session's accessibility bus once for the process; false when there is none.
bool ensureAtspiSession();

}  // namespace pellumar::platform::atspi
