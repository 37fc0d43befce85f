#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "pellumar/core/filetranscript/FileTranscriptSegment.h"
#include "pellumar/core/filetranscript/FileTranscriptWord.h"
#include "pellumar/core/filetranscript/SubtitleCue.h"

namespace pellumar {

// Cuts a transcript's segments into readable subtitles: at most two lines of 42 characters, built
// to span at most 7 s, never overlapping and on screen long enough to read. Lengths are counted in
// user-perceived characters.
namespace SubtitleCues {

inline constexpr double maximumSeconds = 7;
inline constexpr int maximumLineLength = 42;
inline constexpr int maximumLines = 2;
inline constexpr double minimumSeconds = 1;
inline constexpr double shortestSeconds = 0.5;

// A stretch of text with its times, before it becomes a cue.
struct Piece {
  QString text;
  double startSeconds;
  double endSeconds;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// Segments with words are cut at words by their own times; others by length, with their time
// shared out in proportion to the text. Times that are not finite numbers are not used: such a
// word is skipped, and such a segment without usable words gives no cue.
std::vector<SubtitleCue> cues(const std::vector<FileTranscriptSegment>& segments);
// One line, or two broken at the space nearest the middle (the earlier one on a tie).
QStringList lines(const QString& text);
bool fitsTwoLines(const QString& text);
std::vector<Piece> split(const std::vector<FileTranscriptWord>& words);
std::vector<Piece> split(const QString& text, double startSeconds, double endSeconds);
// Every cue at least 0.5 s and, where the next leaves room, 1 s; none starting before the previous
// one ends.
void applyTiming(std::vector<SubtitleCue>& cues);
// Extended grapheme clusters of the text.
qsizetype characterCount(const QString& text);

}  // namespace SubtitleCues

}  // namespace pellumar
