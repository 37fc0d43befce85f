#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptPiece.h"

namespace pellumar {

// Why a stored record could not be read back: which key or value was wrong.
struct FileTranscriptDecodingError {
  QString message;

  friend bool operator==(const FileTranscriptDecodingError&, const FileTranscriptDecodingError&) = default;
};

// The stored JSON forms of transcripts, pieces, segments and words. Keys are written in field
// order; every key is required when reading except a segment's "timingSource" and a piece's
// "correctedText" (missing or null reads as absent); unknown keys are ignored. "id" is the
// upper-case UUID text and "createdAt" seconds since 2001-01-01 00:00:00 UTC, so that transcripts
// written by earlier versions read back unchanged. A record that cannot be read is refused with
// an error, never partly filled in.
namespace FileTranscriptJson {

QByteArray encode(const FileTranscript& transcript);
QByteArray encode(const FileTranscriptPiece& piece);
QByteArray encode(const FileTranscriptSegment& segment);
QByteArray encode(const FileTranscriptWord& word);

Expected<FileTranscript, FileTranscriptDecodingError> decodeTranscript(const QByteArray& json);
Expected<FileTranscriptPiece, FileTranscriptDecodingError> decodePiece(const QByteArray& json);
Expected<FileTranscriptSegment, FileTranscriptDecodingError> decodeSegment(const QByteArray& json);
Expected<FileTranscriptWord, FileTranscriptDecodingError> decodeWord(const QByteArray& json);

// A JSON array of transcripts, as a history keeps them, each read on its own: one damaged record
// gives its own error and never costs its neighbours. Text that is not a JSON array is an error.
Expected<std::vector<Expected<FileTranscript, FileTranscriptDecodingError>>, FileTranscriptDecodingError>
decodeTranscripts(const QByteArray& jsonArray);
QByteArray encode(const std::vector<FileTranscript>& transcripts);

}  // namespace FileTranscriptJson

}  // namespace pellumar
