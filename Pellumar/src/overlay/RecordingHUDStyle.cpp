/*
 * Gives the HUD styles fixed names that can be read back, and a translated title and description
 * for display. Only rawValue and fromRawValue must agree, and they do so by sharing rawValue's
 * strings.
 */
#include "overlay/RecordingHUDStyle.h"

#include <QCoreApplication>

namespace pellumar::app::RecordingHUDStyles {

QString rawValue(RecordingHUDStyle style) {
  switch (style) {
    case RecordingHUDStyle::notch: return QStringLiteral("notch");
    case RecordingHUDStyle::floatingPanel: return QStringLiteral("floatingPanel");
  }
  return {};
}

std::optional<RecordingHUDStyle> fromRawValue(const QString& raw) {
  // A linear search through allCases: "notch" returns the notch style, while its display title
  // "Top of screen" returns nullopt.
  for (const RecordingHUDStyle style : allCases) {
    if (rawValue(style) == raw) return style;
  }
  return std::nullopt;
}

// Screens here have no camera housing, so the notch style is named for what it does on them.
QString displayName(RecordingHUDStyle style) {
  switch (style) {
    case RecordingHUDStyle::notch: return QCoreApplication::translate("RecordingHUDStyle", "Top of screen");
    case RecordingHUDStyle::floatingPanel: return QCoreApplication::translate("RecordingHUDStyle", "Floating panel");
  }
  return {};
}

// Uses the same translation context as displayName, so the title and its description are
// translated together.
QString detail(RecordingHUDStyle style) {
  switch (style) {
    case RecordingHUDStyle::notch:
      return QCoreApplication::translate("RecordingHUDStyle", "Hangs from the top edge of the screen");
    case RecordingHUDStyle::floatingPanel:
      return QCoreApplication::translate("RecordingHUDStyle", "Glass pill, any edge");
  }
  return {};
}

}  // namespace pellumar::app::RecordingHUDStyles
