/*
 * Maps the capsule's position to and from its stored text through one table, and to a translated
 * name for the user. The stored texts are what the overlay settings hold, so changing one makes
 * saved choices fall back to the default.
 */
#include "screens/overlay/RecordingHUDPosition.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::app::RecordingHUDPositions {

namespace {
constexpr auto rawValues = makeEnumTable<RecordingHUDPosition>({
    {RecordingHUDPosition::topLeft, "topLeft"},
    {RecordingHUDPosition::topMiddle, "topMiddle"},
    {RecordingHUDPosition::topRight, "topRight"},
    {RecordingHUDPosition::bottomLeft, "bottomLeft"},
    {RecordingHUDPosition::bottomMiddle, "bottomMiddle"},
    {RecordingHUDPosition::bottomRight, "bottomRight"},
});
}

QString toString(RecordingHUDPosition position) { return rawValues.toString(position); }

std::optional<RecordingHUDPosition> fromString(const QString& raw) { return rawValues.fromString(raw); }

// Translates on each call, so a name follows the translator installed at that moment.
QString displayName(RecordingHUDPosition position) {
  switch (position) {
    case RecordingHUDPosition::topLeft: return QCoreApplication::translate("RecordingHUDPosition", "Top left");
    case RecordingHUDPosition::topMiddle: return QCoreApplication::translate("RecordingHUDPosition", "Top middle");
    case RecordingHUDPosition::topRight: return QCoreApplication::translate("RecordingHUDPosition", "Top right");
    case RecordingHUDPosition::bottomLeft: return QCoreApplication::translate("RecordingHUDPosition", "Bottom left");
    case RecordingHUDPosition::bottomMiddle:
      return QCoreApplication::translate("RecordingHUDPosition", "Bottom middle");
    case RecordingHUDPosition::bottomRight: return QCoreApplication::translate("RecordingHUDPosition", "Bottom right");
  }
  // Only a value outside the enumeration gets here. Without a default label, compilers can warn
  // when a new case has no name.
  return {};
}

}  // namespace pellumar::app::RecordingHUDPositions
