/*
 * Maps the overlay style to and from its stored text, and to a translated name and description.
 * The stored text stays "notch" although the user reads "Top of screen", so the wording can change
 * without losing saved settings.
 */
#include "screens/overlay/RecordingHUDStyle.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::app::RecordingHUDStyles {

namespace {
constexpr auto rawValues = makeEnumTable<RecordingHUDStyle>({
    {RecordingHUDStyle::notch, "notch"},
    {RecordingHUDStyle::floatingPanel, "floatingPanel"},
});
}

QString toString(RecordingHUDStyle style) { return rawValues.toString(style); }

std::optional<RecordingHUDStyle> fromString(const QString& raw) { return rawValues.fromString(raw); }

// Screens here have no camera housing, so the notch style is named for what it does on them.
QString displayName(RecordingHUDStyle style) {
  switch (style) {
    case RecordingHUDStyle::notch: return QCoreApplication::translate("RecordingHUDStyle", "Top of screen");
    case RecordingHUDStyle::floatingPanel: return QCoreApplication::translate("RecordingHUDStyle", "Floating panel");
  }
  // Only a value outside the enumeration gets here and yields an empty name.
  return {};
}

// Looks the description up on each call, like the name, so both switches need a branch for a new
// style.
QString detail(RecordingHUDStyle style) {
  switch (style) {
    case RecordingHUDStyle::notch:
      return QCoreApplication::translate("RecordingHUDStyle", "At the top centre of the screen");
    case RecordingHUDStyle::floatingPanel:
      return QCoreApplication::translate("RecordingHUDStyle", "Glass pill, any edge");
  }
  return {};
}

}  // namespace pellumar::app::RecordingHUDStyles
