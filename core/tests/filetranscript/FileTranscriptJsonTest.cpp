/*
 * Encodes transcripts, pieces, segments and words to JSON and reads them back, checking that
 * values survive and that damaged input yields an error result. Many tests turn a valid fixture
 * into a QJsonObject, change one key and decode again, so that a refusal can be traced to that
 * key. Strictness depends on the key: a few may be absent, an unknown one is ignored, and a wrong
 * type is refused. In a list, a damaged record fails alone while its neighbours still decode.
 */
#include "pellumar/core/filetranscript/FileTranscriptJson.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FileTranscriptFixtures.h"

namespace pellumar {
namespace {

// Bytes that do not parse give an empty object here, so a broken encoder shows up as missing keys
// and not as a crash.
QJsonObject objectOf(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }
// QJsonObject sorts its keys, so these bytes are not in the encoder's field order; decoding must
// not depend on that order.
QByteArray bytesOf(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

TEST(FileTranscriptJsonTest, ATranscriptReadsBackEqualWithItsKeysInFieldOrder) {
  const FileTranscript transcript = fixtures::interviewTranscript();
  const QByteArray json = FileTranscriptJson::encode(transcript);
  const auto decoded = FileTranscriptJson::decodeTranscript(json);
  ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
  EXPECT_EQ(*decoded, transcript);

  // The order is searched in the raw text because a QJsonObject would sort the keys and hide it.
  // The quotes belong to each search string, so a key is not found inside a longer name.
  const std::string text = json.toStdString();
  const char* keys[] = {"\"id\"", "\"sourceFileName\"", "\"modelID\"", "\"language\"", "\"formattingMode\"",
                        "\"rawText\"", "\"formattedText\"", "\"segments\"", "\"mediaDurationSeconds\"", "\"createdAt\""};
  // Zero works as the start value because the opening brace takes position 0, so even the first
  // key lies beyond it.
  size_t last = 0;
  for (const char* key : keys) {
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key << " out of order";
    last = at;
  }
}

// The two epochs lie 978,307,200 s apart: 1,773,500,966.5 - 978,307,200 = 795,193,766.5. The half
// second must survive, so the date is stored as a fractional number. QUuid writes lower case by
// itself, so the encoder has to raise the id to upper case.
TEST(FileTranscriptJsonTest, TheIdIsUpperCaseAndCreatedAtCountsSecondsFrom2001) {
  const QJsonObject object = objectOf(FileTranscriptJson::encode(fixtures::interviewTranscript()));
  EXPECT_EQ(object.value(QStringLiteral("id")).toString(), QStringLiteral("6F1C2A9E-3B4D-4C5E-8F70-112233445566"));
  // 2026-03-14 15:09:26.5 UTC is 1,773,500,966.5 s after 1970 and 795,193,766.5 s after 2001.
  EXPECT_DOUBLE_EQ(object.value(QStringLiteral("createdAt")).toDouble(), 795'193'766.5);
  // Comparing objects leaves the order of the two inner keys open.
  EXPECT_EQ(object.value(QStringLiteral("language")).toObject(),
            (QJsonObject{{QStringLiteral("inputLanguageCode"), QStringLiteral("fr")},
                         {QStringLiteral("outputMode"), QStringLiteral("englishTranslation")}}));
  EXPECT_EQ(object.value(QStringLiteral("formattingMode")).toString(), QStringLiteral("clean"));
  // A segment without a timing source leaves the key out.
  const QJsonArray segments = object.value(QStringLiteral("segments")).toArray();
  EXPECT_EQ(segments.at(0).toObject().value(QStringLiteral("timingSource")).toString(), QStringLiteral("word"));
  EXPECT_FALSE(segments.at(1).toObject().contains(QStringLiteral("timingSource")));
}

TEST(FileTranscriptJsonTest, ATranscriptMissingAnyOfItsTenKeysIsRefused) {
  const QJsonObject stored = objectOf(FileTranscriptJson::encode(fixtures::interviewTranscript()));
  // The keys come from the encoded object itself, so a key added to the encoder is tested here
  // without a change to the loop.
  for (const QString& key : stored.keys()) {
    QJsonObject damaged = stored;
    damaged.remove(key);
    const auto decoded = FileTranscriptJson::decodeTranscript(bytesOf(damaged));
    // This must be an ASSERT, because the next line reads error(), which exists just for a failed
    // result.
    ASSERT_FALSE(decoded) << key.toStdString() << " missing was accepted";
    EXPECT_TRUE(decoded.error().message.contains(key)) << decoded.error().message.toStdString();
  }
}

TEST(FileTranscriptJsonTest, WrongValuesAreRefusedWithAnErrorAndUnknownKeysIgnored) {
  const QJsonObject stored = objectOf(FileTranscriptJson::encode(fixtures::interviewTranscript()));
  struct Case {
    const char* name;
    QString key;
    QJsonValue value;
    bool accepted;
  };
  // insert() replaces the value of an existing key and adds a key that is new, as with
  // "speakerNames". The 1.0e300 case has the right type but, counted in milliseconds, is far
  // beyond a 64-bit integer, so a check of the type alone would let it through.
  const Case cases[] = {
      {"id not a UUID", QStringLiteral("id"), QStringLiteral("not-a-uuid"), false},
      {"duration as text", QStringLiteral("mediaDurationSeconds"), QStringLiteral("12"), false},
      {"unknown formatting mode", QStringLiteral("formattingMode"), QStringLiteral("cloud"), false},
      {"language without a mode", QStringLiteral("language"),
       QJsonObject{{QStringLiteral("inputLanguageCode"), QStringLiteral("en")}}, false},
      {"created at as text", QStringLiteral("createdAt"), QStringLiteral("yesterday"), false},
      {"created at beyond any calendar", QStringLiteral("createdAt"), 1.0e300, false},
      {"segments as an object", QStringLiteral("segments"), QJsonObject{}, false},
      {"a key of a later version", QStringLiteral("speakerNames"), QJsonArray{QStringLiteral("A")}, true},
  };
  for (const auto& c : cases) {
    QJsonObject changed = stored;
    changed.insert(c.key, c.value);
    EXPECT_EQ(FileTranscriptJson::decodeTranscript(bytesOf(changed)).hasValue(), c.accepted) << c.name;
  }
  // The first two strings do not parse at all; the others hold something other than an object at
  // the top level. Both kinds must end in an error.
  for (const char* garbage : {"", "{", "[]", "null", "42", "\"text\""}) {
    EXPECT_FALSE(FileTranscriptJson::decodeTranscript(QByteArray(garbage))) << garbage;
  }
}

TEST(FileTranscriptJsonTest, SegmentTimingSourceIsOptionalButMustBeKnown) {
  struct Case {
    const char* json;
    bool accepted;
    std::optional<SubtitleTimingSource> source;
  };
  // A null timing source counts as absent, while a name in the wrong case, "Aligned", is refused
  // instead of being dropped. The words key is required even when its list is empty, and one word
  // without endSeconds refuses the whole segment.
  const Case cases[] = {
      {R"({"text":"a","startSeconds":1,"endSeconds":2,"words":[]})", true, std::nullopt},
      {R"({"text":"a","startSeconds":1,"endSeconds":2,"words":[],"timingSource":null})", true, std::nullopt},
      {R"({"text":"a","startSeconds":1,"endSeconds":2,"words":[],"timingSource":"aligned"})", true,
       SubtitleTimingSource::aligned},
      {R"({"text":"a","startSeconds":1,"endSeconds":2,"words":[],"timingSource":"Aligned"})", false, std::nullopt},
      {R"({"text":"a","startSeconds":1,"endSeconds":2,"timingSource":"word"})", false, std::nullopt},
      {R"({"text":"a","startSeconds":1,"endSeconds":2,"words":[{"text":"a","startSeconds":1}]})", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto decoded = FileTranscriptJson::decodeSegment(QByteArray(c.json));
    ASSERT_EQ(decoded.hasValue(), c.accepted) << c.json;
    // A refused segment has no value to dereference, so the checks below are skipped for it.
    if (!decoded) continue;
    EXPECT_EQ(decoded->timingSource, c.source) << c.json;
    // Written again, an absent source stays absent.
    EXPECT_EQ(objectOf(FileTranscriptJson::encode(*decoded)).contains(QStringLiteral("timingSource")),
              c.source.has_value());
  }
}

TEST(FileTranscriptJsonTest, PieceSilencesMustNotStartAfterTheyEnd) {
  // The object is left open on purpose: each use appends a silences array and the closing brace.
  const QByteArray base = R"({"index":0,"text":"t","segments":[],"startSeconds":0,"endSeconds":5,"silences":)";
  struct Case {
    const char* silences;
    bool accepted;
  };
  // A silence is a pair of exactly two numbers, start first. Equal ends such as [2,2] pass as a
  // silence of zero length, [3,2] runs backwards and fails, and numbers written as text are not
  // converted.
  const Case cases[] = {
      {"[[1.5,2.25]]", true}, {"[[2,2]]", true},   {"[]", true},       {"[[3,2]]", false},
      {"[[1]]", false},       {"[[1,2,3]]", false}, {"[\"1-2\"]", false}, {"[[1,\"2\"]]", false},
  };
  for (const auto& c : cases) {
    const auto decoded = FileTranscriptJson::decodePiece(base + c.silences + "}");
    EXPECT_EQ(decoded.hasValue(), c.accepted) << c.silences;
  }
  const auto piece = FileTranscriptJson::decodePiece(base + "[[1.5,2.25]]}");
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->silences, (std::vector<FileTranscriptSilence>{{1.5, 2.25}}));
  EXPECT_EQ(piece->correctedText, std::nullopt);
}

TEST(FileTranscriptJsonTest, APieceReadsBackEqualWithAndWithoutCorrectedText) {
  FileTranscriptPiece piece = fixtures::piece(3, 60, 90);
  // Without a correction the key is left out, not written as null.
  EXPECT_FALSE(objectOf(FileTranscriptJson::encode(piece)).contains(QStringLiteral("correctedText")));
  auto decoded = FileTranscriptJson::decodePiece(FileTranscriptJson::encode(piece));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, piece);

  piece.correctedText = QStringLiteral("Piece three.");
  decoded = FileTranscriptJson::decodePiece(FileTranscriptJson::encode(piece));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, piece);
  // An index written as a fraction is not an index.
  QJsonObject fractional = objectOf(FileTranscriptJson::encode(piece));
  // QJsonValue::toInt returns its default, 0, for 1.5. That would pass for a valid index, so the
  // decoder has to notice the fraction itself.
  fractional.insert(QStringLiteral("index"), 1.5);
  EXPECT_FALSE(FileTranscriptJson::decodePiece(bytesOf(fractional)));
}

TEST(FileTranscriptJsonTest, OneDamagedTranscriptInAListNeverCostsItsNeighbours) {
  FileTranscript second = fixtures::interviewTranscript();
  // A new id and file name make the second transcript differ from the first, so the comparison
  // below proves which record was decoded.
  second.id = QUuid::createUuid();
  second.sourceFileName = QStringLiteral("talk.mp3");
  const QJsonArray stored = QJsonDocument::fromJson(FileTranscriptJson::encode({fixtures::interviewTranscript(), second}))
                                .array();
  QJsonObject damaged = stored.at(0).toObject();
  damaged.remove(QStringLiteral("mediaDurationSeconds"));
  // The good record stands between two bad ones, one lacking a key and one that is not an object.
  const QJsonArray list{damaged, stored.at(1), QStringLiteral("not a record")};

  const auto decoded = FileTranscriptJson::decodeTranscripts(QJsonDocument(list).toJson());
  ASSERT_TRUE(decoded);
  // Bad entries keep their place as failed results, so positions in the output match positions in
  // the stored array. The outer result fails when the top level is not an array, as with "{}"
  // below.
  ASSERT_EQ(decoded->size(), 3u);
  EXPECT_FALSE((*decoded)[0]);
  ASSERT_TRUE((*decoded)[1]);
  EXPECT_EQ(*(*decoded)[1], second);
  EXPECT_FALSE((*decoded)[2]);
  EXPECT_FALSE(FileTranscriptJson::decodeTranscripts(QByteArray("{}")));
}

TEST(FileTranscriptJsonTest, AWordReadsBackEqual) {
  // The accented letter tests the text encoding. 1.25 and 1.5 are exact in binary, so the equality
  // does not hang on rounding.
  const FileTranscriptWord word{QStringLiteral("naïve"), 1.25, 1.5};
  const auto decoded = FileTranscriptJson::decodeWord(FileTranscriptJson::encode(word));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, word);
}

}  // namespace
}  // namespace pellumar
