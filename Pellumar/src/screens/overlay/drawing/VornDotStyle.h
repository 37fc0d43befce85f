#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar::app {

// The user's choice of voice drawing, in the order the settings list them.
enum class VornDotStyle { strands, loops, waveform, spectrum, pulse };

namespace VornDotStyles {

inline constexpr std::array<VornDotStyle, 5> allCases{VornDotStyle::strands, VornDotStyle::loops,
                                                      VornDotStyle::waveform, VornDotStyle::spectrum,
                                                      VornDotStyle::pulse};

QString toString(VornDotStyle style);
// Exact and case-sensitive; any other text gives nothing.
std::optional<VornDotStyle> fromString(const QString& raw);
QString displayName(VornDotStyle style);
// The one sentence the settings show beside the style's preview.
QString character(VornDotStyle style);

}  // namespace VornDotStyles

}  // namespace pellumar::app
