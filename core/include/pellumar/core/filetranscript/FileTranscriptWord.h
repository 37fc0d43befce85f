#pragma once

#include <QString>

namespace pellumar {

// One timed word of a file transcript; times are seconds from the start of the recording.
struct FileTranscriptWord {
  QString text;
  double startSeconds;
  double endSeconds;

  friend bool operator==(const FileTranscriptWord&, const FileTranscriptWord&) = default;
};

}  // namespace pellumar
