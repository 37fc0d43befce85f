/*
 * Provides fixed transcripts and pieces as sample data for tests. The values don't depend on the
 * clock or on random identifiers, so repeated calls give equal data.
 */
#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptPiece.h"

namespace pellumar::fixtures {

// A small transcript with every kind of field filled in: two segments, one with words and a timing
// source, one without either.
inline FileTranscript interviewTranscript() {
  // The second segment has no words and an empty timing source, so code that expects either is
  // exercised. The text fields join the two segments with a blank line, and the length of 3723.5 s
  // is 1 h 2 min 3.5 s.
  return FileTranscript{
      QUuid(QStringLiteral("{6f1c2a9e-3b4d-4c5e-8f70-112233445566}")),
      QStringLiteral("interview.final.m4a"),
      QStringLiteral("whisper-large-v3-turbo"),
      LanguageProfile{QStringLiteral("fr"), TranscriptionOutputMode::englishTranslation},
      TranscriptFormattingMode::clean,
      QStringLiteral("hello there\n\nsecond piece"),
      QStringLiteral("Hello there.\n\nSecond piece."),
      {FileTranscriptSegment{QStringLiteral("hello there"), 0.5, 1.75,
                             {FileTranscriptWord{QStringLiteral("hello"), 0.5, 1.0},
                              FileTranscriptWord{QStringLiteral("there"), 1.0, 1.75}},
                             SubtitleTimingSource::word},
       FileTranscriptSegment{QStringLiteral("second piece"), 60.0, 62.25, {}, std::nullopt}},
      3723.5,
      QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26, 500), QTimeZone::utc()),
  };
}

// One segment spans the whole piece, and the only silence has zero length at its start. piece(2,
// 60, 120) has the text "piece 2", but its segment's text is just "piece".
inline FileTranscriptPiece piece(qint64 index, double start, double end) {
  return FileTranscriptPiece{index,
                             QStringLiteral("piece %1").arg(index),
                             {FileTranscriptSegment{QStringLiteral("piece"), start, end, {}, SubtitleTimingSource::estimated}},
                             start,
                             end,
                             {FileTranscriptSilence{start, start}},
                             std::nullopt};
}

}  // namespace pellumar::fixtures
