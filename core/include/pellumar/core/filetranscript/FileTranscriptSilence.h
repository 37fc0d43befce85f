#pragma once

namespace pellumar {

// A silent stretch of a window's audio, in seconds; the start never lies after the end.
struct FileTranscriptSilence {
  double startSeconds;
  double endSeconds;

  friend bool operator==(const FileTranscriptSilence&, const FileTranscriptSilence&) = default;
};

}  // namespace pellumar
