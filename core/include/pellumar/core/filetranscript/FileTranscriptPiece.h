#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "pellumar/core/filetranscript/FileTranscriptSegment.h"
#include "pellumar/core/filetranscript/FileTranscriptSilence.h"

namespace pellumar {

// What one window of a recording produced: its raw text, its segments on the recording's time
// line, where the window lies and where it was silent. A run streams each piece as it is made and
// keeps them in its checkpoints.
struct FileTranscriptPiece {
  qint64 index;  // position in the run's list of pieces, from 0
  QString text;
  std::vector<FileTranscriptSegment> segments;
  double startSeconds;
  double endSeconds;
  std::vector<FileTranscriptSilence> silences;
  std::optional<QString> correctedText;  // after the caller's rewrite step; absent when none ran

  friend bool operator==(const FileTranscriptPiece&, const FileTranscriptPiece&) = default;
};

}  // namespace pellumar
