/*
 * Gives the recording HUD positions two kinds of text: fixed names that can be read back, and
 * translated names for display. Reading back searches allCases through rawValue, so the names are
 * spelled in one place. The translated text plays no part in parsing.
 */
#include "overlay/RecordingHUDPosition.h"

#include <QCoreApplication>

namespace pellumar::app::RecordingHUDPositions {

QString rawValue(RecordingHUDPosition position) {
  switch (position) {
    case RecordingHUDPosition::topLeft: return QStringLiteral("topLeft");
    case RecordingHUDPosition::topMiddle: return QStringLiteral("topMiddle");
    case RecordingHUDPosition::topRight: return QStringLiteral("topRight");
    case RecordingHUDPosition::bottomLeft: return QStringLiteral("bottomLeft");
    case RecordingHUDPosition::bottomMiddle: return QStringLiteral("bottomMiddle");
    case RecordingHUDPosition::bottomRight: return QStringLiteral("bottomRight");
  }
  return {};
}

// Text that matches no name exactly, the empty string included, gives nullopt, so the caller
// chooses the fallback.
std::optional<RecordingHUDPosition> fromRawValue(const QString& raw) {
  for (const RecordingHUDPosition position : allCases) {
    if (rawValue(position) == raw) return position;
  }
  return std::nullopt;
}

QString displayName(RecordingHUDPosition position) {
  switch (position) {
    // The first argument is the translation context. Changing it or the English text breaks the
    // lookup in existing translations, and the English text then shows.
    case RecordingHUDPosition::topLeft: return QCoreApplication::translate("RecordingHUDPosition", "Top left");
    case RecordingHUDPosition::topMiddle: return QCoreApplication::translate("RecordingHUDPosition", "Top middle");
    case RecordingHUDPosition::topRight: return QCoreApplication::translate("RecordingHUDPosition", "Top right");
    case RecordingHUDPosition::bottomLeft: return QCoreApplication::translate("RecordingHUDPosition", "Bottom left");
    case RecordingHUDPosition::bottomMiddle:
      return QCoreApplication::translate("RecordingHUDPosition", "Bottom middle");
    case RecordingHUDPosition::bottomRight: return QCoreApplication::translate("RecordingHUDPosition", "Bottom right");
  }
  return {};
}

}  // namespace pellumar::app::RecordingHUDPositions
