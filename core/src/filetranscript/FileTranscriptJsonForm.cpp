/*
 * Converts the transcript records to and from JSON objects. The writers nest from transcript or
 * piece down to segment and word, and the readers mirror them key by key, so a key changed on one
 * side must change on the other. Readers fetch required fields through helpers that check presence
 * and type, and a mismatch throws, so a caller gets a complete record or none. Optional fields are
 * left out when unset, and a missing key or a null reads back as unset.
 */
#include "FileTranscriptJsonForm.h"

#include <QTimeZone>
#include <cmath>
#include <limits>

#include "pellumar/core/text/TranscriptionOutputMode.h"

namespace pellumar::filetranscriptjson {
namespace {

// Seconds from 1970-01-01 to 2001-01-01, the reference date of the stored "createdAt".
constexpr double referenceDateSince1970 = 978'307'200.0;
// Beyond about 285,000 years QDateTime cannot hold the instant; such a stored date is refused.
constexpr double largestStoredSeconds = 8.0e12;

// Being noreturn, it lets the compiler know that the code after a failed check is not reached,
// such as the use of *mode after the test for it.
[[noreturn]] void refuse(const std::string& message) { throw JsonFormError(message); }

Json languageJson(const LanguageProfile& profile) {
  Json json = Json::object();
  json["inputLanguageCode"] = utf8(profile.inputLanguageCode);
  json["outputMode"] = utf8(TranscriptionOutputModes::toString(profile.outputMode));
  return json;
}

LanguageProfile languageFrom(const Json& json) {
  if (!json.is_object()) refuse("\"language\" is not an object");
  const QString code = stringAt(json, "inputLanguageCode");
  const auto mode = TranscriptionOutputModes::fromString(stringAt(json, "outputMode"));
  if (!mode) refuse("\"outputMode\" is not a known output mode");
  return LanguageProfile{code, *mode};
}

// One minute after the start of 2001 in UTC is stored as 60.0, and earlier dates are negative.
// Milliseconds are kept as the fraction.
double createdAtSeconds(const QDateTime& date) {
  return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateSince1970;
}

QDateTime createdAtFrom(double seconds) {
  // The check must come before the rounding, whose result is unspecified for a value that does not
  // fit. At the limit the milliseconds are about 8e15, well within a qint64.
  if (!std::isfinite(seconds) || std::fabs(seconds) > largestStoredSeconds) refuse("\"createdAt\" is out of range");
  // Rounding brings back the millisecond that was stored. A fraction such as 0.1 has no exact
  // double, so cutting off the rest could land one millisecond early.
  const auto milliseconds = static_cast<qint64>(std::llround((seconds + referenceDateSince1970) * 1000.0));
  return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

}  // namespace

// Throws nlohmann's type error when the value is not a string; the callers here test the type
// first to give a message that names the field.
QString text(const Json& json) { return QString::fromStdString(json.get<std::string>()); }

std::string utf8(const QString& value) { return value.toStdString(); }

QByteArray dumped(const Json& json) {
  // Replacing what is not UTF-8 keeps the writer from ever throwing; QString only hands out UTF-8.
  const std::string out = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// Malformed input, including anything left over after the first value, throws nlohmann's parse
// error, which decodeWith catches.
Json parsed(const QByteArray& bytes) { return Json::parse(bytes.constBegin(), bytes.constEnd()); }

// The result refers into the object passed in, so that object must outlive it. The same holds for
// arrayAt.
const Json& required(const Json& object, const char* key) {
  // On anything but an object, find would simply find nothing, and the error would wrongly speak
  // of a missing key.
  if (!object.is_object()) refuse("a record is not a JSON object");
  const auto found = object.find(key);
  // A key that holds null passes here and is refused by the type checks of the callers.
  if (found == object.end()) refuse(std::string("missing key \"") + key + "\"");
  return *found;
}

QString stringAt(const Json& object, const char* key) {
  const Json& value = required(object, key);
  if (!value.is_string()) refuse(std::string("\"") + key + "\" is not a string");
  return text(value);
}

double numberAt(const Json& object, const char* key) {
  const Json& value = required(object, key);
  // Whole numbers are accepted too, so 3 reads as 3.0.
  if (!value.is_number()) refuse(std::string("\"") + key + "\" is not a number");
  return value.get<double>();
}

qint64 integerAt(const Json& object, const char* key) {
  const Json& value = required(object, key);
  // The parser stores integers without a minus sign as unsigned, so 5 takes this branch and -5 the
  // one below.
  if (value.is_number_unsigned()) {
    // One more than the largest qint64, 9223372036854775808, is refused here; the cast would turn
    // it negative.
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
      refuse(std::string("\"") + key + "\" is too large");
    }
    return static_cast<qint64>(value.get<std::uint64_t>());
  }
  // A number written with a fraction is refused even when it is whole, such as 3.0.
  if (!value.is_number_integer()) refuse(std::string("\"") + key + "\" is not an integer");
  return value.get<std::int64_t>();
}

const Json& arrayAt(const Json& object, const char* key) {
  const Json& value = required(object, key);
  if (!value.is_array()) refuse(std::string("\"") + key + "\" is not an array");
  return value;
}

Json toJson(const FileTranscriptWord& word) {
  Json json = Json::object();
  json["text"] = utf8(word.text);
  json["startSeconds"] = word.startSeconds;
  json["endSeconds"] = word.endSeconds;
  return json;
}

Json toJson(const FileTranscriptSegment& segment) {
  Json json = Json::object();
  json["text"] = utf8(segment.text);
  json["startSeconds"] = segment.startSeconds;
  json["endSeconds"] = segment.endSeconds;
  // Written even when empty, because segmentFrom requires the key.
  Json words = Json::array();
  for (const auto& word : segment.words) words.push_back(toJson(word));
  json["words"] = std::move(words);
  if (segment.timingSource) json["timingSource"] = utf8(SubtitleTimingSources::toString(*segment.timingSource));
  return json;
}

Json toJson(const FileTranscriptPiece& piece) {
  Json json = Json::object();
  json["index"] = piece.index;
  json["text"] = utf8(piece.text);
  Json segments = Json::array();
  for (const auto& segment : piece.segments) segments.push_back(toJson(segment));
  json["segments"] = std::move(segments);
  json["startSeconds"] = piece.startSeconds;
  json["endSeconds"] = piece.endSeconds;
  Json silences = Json::array();
  // A silence is a bare pair of start and end, such as [1.5,2.25], and not an object with keys.
  for (const auto& silence : piece.silences) silences.push_back(Json::array({silence.startSeconds, silence.endSeconds}));
  json["silences"] = std::move(silences);
  // An empty correction is still written, which keeps it apart from no correction at all.
  if (piece.correctedText) json["correctedText"] = utf8(*piece.correctedText);
  return json;
}

Json toJson(const FileTranscript& transcript) {
  Json json = Json::object();
  // Written in upper case without braces; transcriptFrom reads the id in either case.
  json["id"] = utf8(transcript.id.toString(QUuid::WithoutBraces).toUpper());
  json["sourceFileName"] = utf8(transcript.sourceFileName);
  json["modelID"] = utf8(transcript.modelID);
  json["language"] = languageJson(transcript.language);
  json["formattingMode"] = utf8(TranscriptFormattingModes::toString(transcript.formattingMode));
  json["rawText"] = utf8(transcript.rawText);
  json["formattedText"] = utf8(transcript.formattedText);
  Json segments = Json::array();
  for (const auto& segment : transcript.segments) segments.push_back(toJson(segment));
  json["segments"] = std::move(segments);
  json["mediaDurationSeconds"] = transcript.mediaDurationSeconds;
  json["createdAt"] = createdAtSeconds(transcript.createdAt);
  return json;
}

FileTranscriptWord wordFrom(const Json& json) {
  return FileTranscriptWord{stringAt(json, "text"), numberAt(json, "startSeconds"), numberAt(json, "endSeconds")};
}

FileTranscriptSegment segmentFrom(const Json& json) {
  FileTranscriptSegment segment{stringAt(json, "text"), numberAt(json, "startSeconds"), numberAt(json, "endSeconds"), {},
                                std::nullopt};
  for (const auto& word : arrayAt(json, "words")) segment.words.push_back(wordFrom(word));
  // The required fields read above have already proved that this is an object.
  const auto source = json.find("timingSource");
  if (source != json.end() && !source->is_null()) {
    if (!source->is_string()) refuse("\"timingSource\" is not a string");
    segment.timingSource = SubtitleTimingSources::fromString(text(*source));
    // An unknown name is refused and not taken as unset, since subtitleTimingSource would then
    // judge the segment by its words and could report another source.
    if (!segment.timingSource) refuse("\"timingSource\" is not a known timing source");
  }
  return segment;
}

FileTranscriptPiece pieceFrom(const Json& json) {
  // The two zeros are the times, which are overwritten further down once the segments are read.
  FileTranscriptPiece piece{integerAt(json, "index"), stringAt(json, "text"), {}, 0, 0, {}, std::nullopt};
  for (const auto& segment : arrayAt(json, "segments")) piece.segments.push_back(segmentFrom(segment));
  piece.startSeconds = numberAt(json, "startSeconds");
  piece.endSeconds = numberAt(json, "endSeconds");
  for (const auto& silence : arrayAt(json, "silences")) {
    // The type and size are tested first, because the elements may be indexed only in an array
    // that has both.
    if (!silence.is_array() || silence.size() != 2 || !silence[0].is_number() || !silence[1].is_number()) {
      refuse("a silence is not a pair of numbers");
    }
    const double start = silence[0].get<double>();
    const double end = silence[1].get<double>();
    // Written so that a not-a-number bound is refused as well.
    if (!(start <= end)) refuse("a silence starts after it ends");
    piece.silences.push_back(FileTranscriptSilence{start, end});
  }
  const auto corrected = json.find("correctedText");
  if (corrected != json.end() && !corrected->is_null()) {
    if (!corrected->is_string()) refuse("\"correctedText\" is not a string");
    piece.correctedText = text(*corrected);
  }
  return piece;
}

FileTranscript transcriptFrom(const Json& json) {
  const QUuid id = QUuid::fromString(stringAt(json, "id"));
  // QUuid gives the null id for text it cannot read, so a stored id of all zeros is refused as
  // well.
  if (id.isNull()) refuse("\"id\" is not a UUID");
  // The formatting mode and the empty fields are only initial values: each is replaced below, or
  // the reader throws before the transcript is returned.
  FileTranscript transcript{id, stringAt(json, "sourceFileName"), stringAt(json, "modelID"),
                            languageFrom(required(json, "language")), TranscriptFormattingMode::smart,
                            {}, {}, {}, 0, {}};
  const auto mode = TranscriptFormattingModes::fromString(stringAt(json, "formattingMode"));
  if (!mode) refuse("\"formattingMode\" is not a known formatting mode");
  transcript.formattingMode = *mode;
  transcript.rawText = stringAt(json, "rawText");
  transcript.formattedText = stringAt(json, "formattedText");
  for (const auto& segment : arrayAt(json, "segments")) transcript.segments.push_back(segmentFrom(segment));
  transcript.mediaDurationSeconds = numberAt(json, "mediaDurationSeconds");
  // The date comes back in UTC, whatever time zone it had when it was written; the instant is the
  // same.
  transcript.createdAt = createdAtFrom(numberAt(json, "createdAt"));
  return transcript;
}

}  // namespace pellumar::filetranscriptjson
