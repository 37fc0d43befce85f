#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// How the times of a transcript's words and segments were obtained.
enum class SubtitleTimingSource { word, segment, estimated, aligned, mixed };

namespace SubtitleTimingSources {

inline constexpr std::array<SubtitleTimingSource, 5> allCases{
    SubtitleTimingSource::word, SubtitleTimingSource::segment, SubtitleTimingSource::estimated,
    SubtitleTimingSource::aligned, SubtitleTimingSource::mixed};

// The stored raw value equals the case name.
QString toString(SubtitleTimingSource source);
// Nothing for a raw value that is not one of the five (compared exactly).
std::optional<SubtitleTimingSource> fromString(const QString& rawValue);

}  // namespace SubtitleTimingSources

}  // namespace pellumar
