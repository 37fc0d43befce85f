#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/filetranscript/FileTranscriptWord.h"
#include "pellumar/core/text/SubtitleTimingSource.h"

namespace pellumar {

// A timed stretch of a file transcript with the words that lie inside it (possibly none).
// `timingSource` is absent where it was never recorded: in transcripts stored before it existed
// and in segments grouped from bare words.
struct FileTranscriptSegment {
  QString text;
  double startSeconds;
  double endSeconds;
  std::vector<FileTranscriptWord> words;
  std::optional<SubtitleTimingSource> timingSource;

  friend bool operator==(const FileTranscriptSegment&, const FileTranscriptSegment&) = default;
};

}  // namespace pellumar
