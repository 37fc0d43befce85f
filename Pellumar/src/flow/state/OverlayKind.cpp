/*
 * Converts overlay kinds to and from text through one table, so both directions use the same
 * names, and gives each kind its line limit.
 */
#include "flow/state/OverlayKind.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::app::OverlayKinds {

namespace {
constexpr auto rawValues = makeEnumTable<OverlayKind>({
    {OverlayKind::vornBar, "vornBar"},
    {OverlayKind::livePreviewPill, "livePreviewPill"},
    {OverlayKind::livePreviewMedium, "livePreviewMedium"},
    {OverlayKind::livePreviewLarge, "livePreviewLarge"},
});
}

QString toString(OverlayKind kind) { return rawValues.toString(kind); }

std::optional<OverlayKind> fromString(const QString& raw) { return rawValues.fromString(raw); }

int lineCount(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::livePreviewMedium: return 3;
    case OverlayKind::livePreviewLarge: return 6;
    case OverlayKind::vornBar:
    case OverlayKind::livePreviewPill: return 1;
  }
  // Reached only by a value outside the enumerators; without a default case, a compiler can warn
  // when a new kind is left out above.
  return 1;
}

}  // namespace pellumar::app::OverlayKinds
