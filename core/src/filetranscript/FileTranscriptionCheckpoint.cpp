/*
 * Stores the progress of a transcription as JSON, reads it back, and checks that its parts agree.
 * encoded and decoded share the same four keys, so a change to one needs the same change in the
 * other. decoded looks at the form of the JSON and does not call isValid, which judges counts,
 * order and times.
 */
#include "pellumar/core/filetranscript/FileTranscriptionCheckpoint.h"

#include <cmath>

#include "FileTranscriptJsonForm.h"

namespace pellumar {

using namespace filetranscriptjson;

bool FileTranscriptionCheckpoint::isValid() const {
  if (processedSamples_ < 0) return false;
  // The two lists run in parallel: the formatted text at a position belongs to the piece at that
  // position.
  if (pieces_.size() != static_cast<size_t>(formattedPieces_.size())) return false;
  // The processed audio in seconds, with a tolerance for a last piece that ends slightly later.
  // The cast keeps the fraction of a second in the division.
  const double limit = static_cast<double>(processedSamples_) / sampleRate + endToleranceSeconds;
  double previousEnd = 0;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const auto& piece = pieces_[i];
    if (piece.index != static_cast<qint64>(i)) return false;
    if (!std::isfinite(piece.startSeconds) || !std::isfinite(piece.endSeconds)) return false;
    // Pieces may touch or leave gaps but not overlap: 0 to 30 followed by 30 to 58 passes,
    // followed by 29 to 58 fails. As previousEnd begins at 0, a negative start fails too.
    if (!(previousEnd <= piece.startSeconds && piece.startSeconds <= piece.endSeconds && piece.endSeconds <= limit)) {
      return false;
    }
    previousEnd = piece.endSeconds;
  }
  return true;
}

QByteArray FileTranscriptionCheckpoint::encoded() const {
  Json json = Json::object();
  json["processedSamples"] = processedSamples_;
  Json pieces = Json::array();
  for (const auto& piece : pieces_) pieces.push_back(toJson(piece));
  json["pieces"] = std::move(pieces);
  Json formatted = Json::array();
  for (const auto& text : formattedPieces_) formatted.push_back(utf8(text));
  json["formattedPieces"] = std::move(formatted);
  json["modelID"] = utf8(modelID_);
  return dumped(json);
}

Expected<FileTranscriptionCheckpoint, FileTranscriptDecodingError> FileTranscriptionCheckpoint::decoded(
    const QByteArray& bytes) {
  return decodeWith<FileTranscriptionCheckpoint>(bytes, [](const Json& json) {
    const qint64 processed = integerAt(json, "processedSamples");
    std::vector<FileTranscriptPiece> pieces;
    for (const auto& piece : arrayAt(json, "pieces")) pieces.push_back(pieceFrom(piece));
    QStringList formatted;
    for (const auto& text : arrayAt(json, "formattedPieces")) {
      // Skipping a wrong value would shift the later texts against their pieces, so it is an error
      // instead.
      if (!text.is_string()) throw JsonFormError("\"formattedPieces\" holds a value that is not a string");
      // The loop variable hides the function of the same name, hence the namespace.
      formatted.push_back(filetranscriptjson::text(text));
    }
    return FileTranscriptionCheckpoint(processed, std::move(pieces), std::move(formatted), stringAt(json, "modelID"));
  });
}

}  // namespace pellumar
