#pragma once

#include <optional>

#include "flow/state/OverlayKind.h"

namespace pellumar::app {

// How long a success stays on screen before the return to idle.
namespace SuccessResetDelay {

inline constexpr double decodeWarningSeconds = 4.0;
inline constexpr double shownSeconds = 0.8;
inline constexpr double hiddenSeconds = 0.1;

// A decode warning must stay readable; the bar (or no overlay yet) and a live-preview overlay
// that is showing the preview hold the success briefly; a live-preview overlay with the preview
// switched off shows nothing of it, so the reset follows almost at once.
double seconds(bool hasDecodeWarning, std::optional<OverlayKind> overlay, bool livePreviewEnabled);

}  // namespace SuccessResetDelay

}  // namespace pellumar::app
