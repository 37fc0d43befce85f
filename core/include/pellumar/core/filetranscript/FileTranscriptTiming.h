#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/engine/TranscriptSegment.h"
#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/filetranscript/FileTranscriptSegment.h"
#include "pellumar/core/filetranscript/FileTranscriptWord.h"

namespace pellumar {

// Moves an engine's times, counted from the start of its window, onto the recording's time line
// and keeps them inside the window.
namespace FileTranscriptTiming {

// A pause of this length or more between two words starts a new group.
inline constexpr double groupPauseSeconds = 0.8;
// A group spans at most this long, from its first word's start to its last word's end.
inline constexpr double groupSpanSeconds = 12.0;
// How far a word may stick out of a segment and still belong to it.
inline constexpr double wordMarginSeconds = 0.01;

// The window's segments: the engine's segments with the words inside them; else its words grouped
// into sentences; else the window's text over the whole window, timed as an estimate.
std::vector<FileTranscriptSegment> segments(const TranscriptionResult& result, const QString& text,
                                            double windowStart, double windowDuration);
// An engine span moved by `offset` and cut at `limit` (the window's length). A time that is not a
// number, or below 0, counts as 0.
FileTranscriptSegment rebased(const TranscriptSegment& segment, double offset, std::optional<double> limit);
FileTranscriptWord rebased(const TranscriptWord& word, double offset, std::optional<double> limit);
// Words into sentence-like segments, closed at a pause, at a sentence end or when too long.
std::vector<FileTranscriptSegment> grouped(const std::vector<FileTranscriptWord>& words);

}  // namespace FileTranscriptTiming

}  // namespace pellumar
