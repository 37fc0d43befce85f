#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar::app {

// The kinds of overlay content; the overlay is always built as `livePreviewPill`.
enum class OverlayKind { vornBar, livePreviewPill, livePreviewMedium, livePreviewLarge };

namespace OverlayKinds {

inline constexpr std::array<OverlayKind, 4> allCases{OverlayKind::vornBar, OverlayKind::livePreviewPill,
                                                     OverlayKind::livePreviewMedium, OverlayKind::livePreviewLarge};

QString toString(OverlayKind kind);
// Exact and case-sensitive; any other text gives nothing.
std::optional<OverlayKind> fromString(const QString& raw);
// The most lines an error message takes in the overlay.
int lineCount(OverlayKind kind);

}  // namespace OverlayKinds

}  // namespace pellumar::app
