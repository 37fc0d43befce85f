/*
 * Converts a history entry to and from JSON, leaving the transcript itself to FileTranscriptJson
 * in both directions. Encoding joins byte strings, while decoding parses the whole document and
 * stops at the first problem with an error.
 */
#include "flow/filetranscription/SavedTranscript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pellumar::app::SavedTranscriptJson {

QByteArray encode(const SavedTranscript& saved) {
  // Written by hand around the transcript's own form so that the members keep their order.
  QByteArray json = QByteArrayLiteral("{\"transcript\":") + FileTranscriptJson::encode(saved.transcript);
  if (saved.savedTextPath) {
    // A one-element array gives the path's JSON string form with every escape it needs.
    QByteArray path = QJsonDocument(QJsonArray{*saved.savedTextPath}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets and keeps the quotes: the 10 bytes ["/a.txt"] become the 8
    // bytes "/a.txt".
    json += QByteArrayLiteral(",\"savedTextPath\":") + path.mid(1, path.size() - 2);
  }
  return json + '}';
}

Expected<SavedTranscript, FileTranscriptDecodingError> decode(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) return unexpected(FileTranscriptDecodingError{error.errorString()});
  if (!document.isObject()) return unexpected(FileTranscriptDecodingError{QStringLiteral("the entry is not a JSON object")});
  const QJsonObject object = document.object();
  const QJsonValue transcript = object.value(QStringLiteral("transcript"));
  // A missing member reads as undefined, so this one check catches both absence and a wrong type.
  if (!transcript.isObject()) return unexpected(FileTranscriptDecodingError{QStringLiteral("\"transcript\" is missing")});
  auto decoded = FileTranscriptJson::decodeTranscript(QJsonDocument(transcript.toObject()).toJson(QJsonDocument::Compact));
  if (!decoded) return unexpected(decoded.error());
  SavedTranscript saved{*decoded, std::nullopt};
  const QJsonValue path = object.value(QStringLiteral("savedTextPath"));
  // An explicit null counts as no path, like a missing member; any other non-string, such as a
  // number, fails the whole entry.
  if (path.isString()) {
    saved.savedTextPath = path.toString();
  } else if (!path.isUndefined() && !path.isNull()) {
    return unexpected(FileTranscriptDecodingError{QStringLiteral("\"savedTextPath\" is not a text")});
  }
  return saved;
}

}  // namespace pellumar::app::SavedTranscriptJson
