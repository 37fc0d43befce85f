#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar::app {

// How the recording overlay presents itself: hanging from the top edge of the screen (over the
// camera housing where a screen has one), or as a glass capsule at one of six positions.
enum class RecordingHUDStyle { notch, floatingPanel };

namespace RecordingHUDStyles {

inline constexpr std::array<RecordingHUDStyle, 2> allCases{RecordingHUDStyle::notch, RecordingHUDStyle::floatingPanel};

QString toString(RecordingHUDStyle style);
// Exact and case-sensitive; any other text gives nothing.
std::optional<RecordingHUDStyle> fromString(const QString& raw);
QString displayName(RecordingHUDStyle style);
QString detail(RecordingHUDStyle style);

}  // namespace RecordingHUDStyles

}  // namespace pellumar::app
