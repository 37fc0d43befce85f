/*
 * Turns transcript records into JSON bytes and back. Encoding builds a JSON value and writes it
 * out; decoding parses the bytes and runs one reader inside decodeWith, so that a parse error or a
 * refused field comes back as a decoding error instead of an exception.
 */
#include "pellumar/core/filetranscript/FileTranscriptJson.h"

#include "FileTranscriptJsonForm.h"

namespace pellumar::FileTranscriptJson {

using namespace filetranscriptjson;

QByteArray encode(const FileTranscript& transcript) { return dumped(toJson(transcript)); }
QByteArray encode(const FileTranscriptPiece& piece) { return dumped(toJson(piece)); }
QByteArray encode(const FileTranscriptSegment& segment) { return dumped(toJson(segment)); }
QByteArray encode(const FileTranscriptWord& word) { return dumped(toJson(word)); }

QByteArray encode(const std::vector<FileTranscript>& transcripts) {
  // Starting from an array makes an empty list "[]" and not null, which decodeTranscripts would
  // refuse.
  Json list = Json::array();
  for (const auto& transcript : transcripts) list.push_back(toJson(transcript));
  return dumped(list);
}

Expected<FileTranscript, FileTranscriptDecodingError> decodeTranscript(const QByteArray& json) {
  return decodeWith<FileTranscript>(json, [](const Json& value) { return transcriptFrom(value); });
}

Expected<FileTranscriptPiece, FileTranscriptDecodingError> decodePiece(const QByteArray& json) {
  return decodeWith<FileTranscriptPiece>(json, [](const Json& value) { return pieceFrom(value); });
}

Expected<FileTranscriptSegment, FileTranscriptDecodingError> decodeSegment(const QByteArray& json) {
  return decodeWith<FileTranscriptSegment>(json, [](const Json& value) { return segmentFrom(value); });
}

Expected<FileTranscriptWord, FileTranscriptDecodingError> decodeWord(const QByteArray& json) {
  return decodeWith<FileTranscriptWord>(json, [](const Json& value) { return wordFrom(value); });
}

Expected<std::vector<Expected<FileTranscript, FileTranscriptDecodingError>>, FileTranscriptDecodingError>
decodeTranscripts(const QByteArray& jsonArray) {
  using Results = std::vector<Expected<FileTranscript, FileTranscriptDecodingError>>;
  return decodeWith<Results>(jsonArray, [](const Json& list) {
    // Without this check the loop below would walk through the values of a JSON object as if they
    // were records.
    if (!list.is_array()) throw JsonFormError("the transcripts are not a JSON array");
    Results results;
    results.reserve(list.size());
    for (const auto& element : list) {
      // Caught here, a bad record fails alone; left to decodeWith, it would fail the whole list.
      // If the second of three is broken, the result has three entries with an error in the
      // middle, in the order of the input.
      try {
        results.emplace_back(transcriptFrom(element));
      } catch (const std::exception& error) {
        results.emplace_back(unexpected(FileTranscriptDecodingError{QString::fromUtf8(error.what())}));
      }
    }
    return results;
  });
}

}  // namespace pellumar::FileTranscriptJson
