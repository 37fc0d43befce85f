#pragma once

#include <QString>
#include <span>
#include <utility>
#include <vector>

#include "pellumar/core/engine/TranscriptSegment.h"

namespace pellumar {

// Joins an engine's timed segments into text: a single space between segments, a paragraph break
// where a long pause follows a finished sentence. "Long" is a multiple of the recording's median
// pause, kept between fixed bounds. Also finds the silent stretches of a recording. Pure.
namespace SpokenStructure {

inline constexpr double articulatoryFloorSeconds = 0.25;
inline constexpr double minimumParagraphGapSeconds = 0.9;
inline constexpr double maximumParagraphGapSeconds = 3.0;
inline constexpr double paragraphGapMultiple = 2.5;

using Silence = std::pair<double, double>;  // start and end, seconds from the start of the audio

// The silent intervals of mono audio, judged window by window; a silence still open at the end
// is not reported. `sampleRate` must be positive and finite, `window` at least 1.
std::vector<Silence> silences(std::span<const float> samples, double sampleRate, int window);

std::vector<double> gaps(const std::vector<TranscriptSegment>& segments);
double paragraphGap(const std::vector<TranscriptSegment>& segments);

QString text(const std::vector<TranscriptSegment>& segments, const std::vector<Silence>& silences);
QString text(const std::vector<TranscriptSegment>& segments);

}  // namespace SpokenStructure

}  // namespace pellumar
