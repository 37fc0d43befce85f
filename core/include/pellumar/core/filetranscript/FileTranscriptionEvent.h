#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptPiece.h"

namespace pellumar {

// What a file-transcription run tells its consumer, in order. `progress` and
// `formattedTextUpdated` replace what came before; `rawPieceAppended` adds one piece;
// `finished` is the last event of a run that succeeded.
namespace FileTranscriptionEvents {

struct Progress {
  double processedSeconds;
  double totalSeconds;
  friend bool operator==(const Progress&, const Progress&) = default;
};

struct RawPieceAppended {
  FileTranscriptPiece piece;
  friend bool operator==(const RawPieceAppended&, const RawPieceAppended&) = default;
};

// Everything formatted so far, joined by FileTranscriptText::joined.
struct FormattedTextUpdated {
  QString text;
  friend bool operator==(const FormattedTextUpdated&, const FormattedTextUpdated&) = default;
};

struct Finished {
  FileTranscript transcript;
  friend bool operator==(const Finished&, const Finished&) = default;
};

}  // namespace FileTranscriptionEvents

using FileTranscriptionEvent =
    std::variant<FileTranscriptionEvents::Progress, FileTranscriptionEvents::RawPieceAppended,
                 FileTranscriptionEvents::FormattedTextUpdated, FileTranscriptionEvents::Finished>;

}  // namespace pellumar
