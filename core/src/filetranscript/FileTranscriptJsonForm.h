#pragma once

// The nlohmann forms of the stored records, shared by the transcript and checkpoint readers. The
// readers throw nlohmann's exceptions or JsonFormError; the public functions catch them all, so no
// exception leaves the library.

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptJson.h"
#include "pellumar/core/filetranscript/FileTranscriptPiece.h"

namespace pellumar::filetranscriptjson {

using Json = nlohmann::ordered_json;

struct JsonFormError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Json toJson(const FileTranscriptWord& word);
Json toJson(const FileTranscriptSegment& segment);
Json toJson(const FileTranscriptPiece& piece);
Json toJson(const FileTranscript& transcript);

FileTranscriptWord wordFrom(const Json& json);
FileTranscriptSegment segmentFrom(const Json& json);
FileTranscriptPiece pieceFrom(const Json& json);
FileTranscript transcriptFrom(const Json& json);

// Field readers that refuse a missing key or a value of the wrong JSON type.
const Json& required(const Json& object, const char* key);
QString stringAt(const Json& object, const char* key);
double numberAt(const Json& object, const char* key);
qint64 integerAt(const Json& object, const char* key);
const Json& arrayAt(const Json& object, const char* key);

QString text(const Json& json);
std::string utf8(const QString& text);
QByteArray dumped(const Json& json);
Json parsed(const QByteArray& text);

// Runs a reader, turning every exception into a decoding error.
template <typename T, typename Reader>
Expected<T, FileTranscriptDecodingError> decodeWith(const QByteArray& bytes, Reader reader) {
  try {
    return reader(parsed(bytes));
  } catch (const std::exception& error) {
    return unexpected(FileTranscriptDecodingError{QString::fromUtf8(error.what())});
  }
}

}  // namespace pellumar::filetranscriptjson
