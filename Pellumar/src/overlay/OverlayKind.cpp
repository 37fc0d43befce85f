/*
 * Maps overlay kinds to text names and back, and gives each kind a line count.
 */
#include "overlay/OverlayKind.h"

namespace pellumar::app::OverlayKinds {

QString rawValue(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::vornBar: return QStringLiteral("vornBar");
    case OverlayKind::livePreviewPill: return QStringLiteral("livePreviewPill");
    case OverlayKind::livePreviewMedium: return QStringLiteral("livePreviewMedium");
    case OverlayKind::livePreviewLarge: return QStringLiteral("livePreviewLarge");
  }
  return {};
}

std::optional<OverlayKind> fromRawValue(const QString& raw) {
  // Parsing compares with rawValue itself, so both directions share one set of names. The match is
  // exact, case included: "VornBar" yields no value.
  for (const OverlayKind kind : allCases) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

int lineCount(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::livePreviewMedium: return 3;
    case OverlayKind::livePreviewLarge: return 6;
    case OverlayKind::vornBar:
    case OverlayKind::livePreviewPill: return 1;
  }
  return 1;
}

}  // namespace pellumar::app::OverlayKinds
