#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar::app {

// Where on the screen the floating capsule sits; the raw values are the case names.
enum class RecordingHUDPosition { topLeft, topMiddle, topRight, bottomLeft, bottomMiddle, bottomRight };

namespace RecordingHUDPositions {

inline constexpr std::array<RecordingHUDPosition, 6> allCases{
    RecordingHUDPosition::topLeft,    RecordingHUDPosition::topMiddle,    RecordingHUDPosition::topRight,
    RecordingHUDPosition::bottomLeft, RecordingHUDPosition::bottomMiddle, RecordingHUDPosition::bottomRight,
};

QString toString(RecordingHUDPosition position);
// Exact and case-sensitive; any other text gives nothing.
std::optional<RecordingHUDPosition> fromString(const QString& raw);
QString displayName(RecordingHUDPosition position);

}  // namespace RecordingHUDPositions

}  // namespace pellumar::app
