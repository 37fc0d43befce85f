/*
 * Parses small tokenizer definitions and compares the ids they give for short texts with ids
 * worked out by hand. One test takes its byte-level definition from a fixture folder, and another
 * builds a definition that marks spaces with U+2581, with byte fallback on or off. Encoding is
 * reached only through a successful parse, and the last test checks that unsupported or empty
 * definitions are refused there, with an error that names the cause.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "pellumar/testing/fixtures/TinyTaggerFolder.h"
#include "pellumar/runtime/formatting/tagger/FormattingTaggerTokenizer.h"

namespace pellumar {
namespace {

using testing::TinyTaggerFolder;

TEST(FormattingTaggerTokenizer, ByteLevelPiecesFollowTheMergesAndTheSplittingPattern) {
  // "he" is also the start of "hello", so the cases can tell a merge that stops early from one
  // that runs to the longer word.
  const TinyTaggerFolder folder({QStringLiteral("hello"), QStringLiteral("world"), QStringLiteral("he")});
  auto tokenizer = FormattingTaggerTokenizer::parse(folder.tokenizerJson());
  ASSERT_TRUE(tokenizer) << tokenizer.error().toStdString();
  struct Case {
    QString text;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {QStringLiteral(" hello"), {folder.id(QStringLiteral("hello"))}},
      {QStringLiteral(" world"), {folder.id(QStringLiteral("world"))}},
      // Merges stop where the vocabulary's words end: " hex" is " he" and "x".
      {QStringLiteral(" hex"), {folder.id(QStringLiteral("he")), folder.pieceID(QStringLiteral("x"))}},
      // The pattern splits a mark from its word before any merge.
      {QStringLiteral(" hello,"), {folder.id(QStringLiteral("hello")), folder.pieceID(QStringLiteral(","))}},
      {QString(), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenizer->encode(c.text), c.ids) << c.text.toStdString();
  // The merges build words together with their leading space, so " hello" is a single id, while
  // the bare word stays five one-letter pieces.
  EXPECT_EQ(tokenizer->encode(QStringLiteral("hello")).size(), 5u) << "without the space no merge applies";
}

// The only merge joins U+2581 with "a", and the vocabulary has no entry for "é" but does have its
// two UTF-8 bytes, C3 and A9. What "é" turns into therefore depends on `byteFallback` alone.
QByteArray metaspaceTokenizer(bool byteFallback) {
  QJsonObject vocabulary{{"<unk>", 0}, {"\u2581", 1}, {"\u2581a", 2}, {"b", 3}, {"<0xC3>", 4}, {"<0xA9>", 5}, {"a", 6}};
  const QJsonObject model{{"type", "BPE"}, {"vocab", vocabulary}, {"merges", QJsonArray{QJsonArray{"\u2581", "a"}}},
                          {"byte_fallback", byteFallback}, {"unk_token", "<unk>"}};
  // The marker is put in front of the text first, then spaces become markers, so "ab" reaches the
  // merges as a marker, "a" and "b".
  const QJsonObject normalizer{{"type", "Sequence"},
                               {"normalizers", QJsonArray{QJsonObject{{"type", "Prepend"}, {"prepend", "\u2581"}},
                                                          QJsonObject{{"type", "Replace"},
                                                                      {"pattern", QJsonObject{{"String", " "}}},
                                                                      {"content", "\u2581"}}}}};
  return QJsonDocument(QJsonObject{{"model", model}, {"normalizer", normalizer}}).toJson();
}

TEST(FormattingTaggerTokenizer, MetaspacePiecesFallBackToBytesOrTheUnknownToken) {
  struct Case {
    bool byteFallback;
    QString text;
    std::vector<int> ids;
  };
  // "ab" merges into the marked "a" (2) and leaves "b" (3). In "aé" the second letter becomes
  // bytes 4 and 5 with the fallback and the unknown token 0 without it. "b" has no merge with the
  // marker, which stays a piece of its own: 1, 3.
  const Case cases[] = {
      {true, QStringLiteral("ab"), {2, 3}},
      {true, QStringLiteral("a\u00e9"), {2, 4, 5}},
      {false, QStringLiteral("a\u00e9"), {2, 0}},
      {false, QStringLiteral("b"), {1, 3}},
  };
  for (const auto& c : cases) {
    auto tokenizer = FormattingTaggerTokenizer::parse(metaspaceTokenizer(c.byteFallback));
    ASSERT_TRUE(tokenizer) << tokenizer.error().toStdString();
    EXPECT_EQ(tokenizer->encode(c.text), c.ids) << c.text.toStdString() << " fallback " << c.byteFallback;
  }
}

TEST(FormattingTaggerTokenizer, RefusesWhatItCannotEncodeFaithfully) {
  struct Case {
    const char* json;
    // Text the error has to contain, so a definition refused for some other reason fails the test.
    const char* named;
  };
  const Case cases[] = {
      {R"({"model": {"type": "WordPiece", "vocab": {"a": 0}}})", "WordPiece"},
      {R"({"model": {"type": "BPE", "vocab": {"a": 0}}, "pre_tokenizer": {"type": "Whitespace"}})", "Whitespace"},
      {R"({"model": {"type": "BPE", "vocab": {"a": 0}}, "normalizer": {"type": "Strip"}})", "Strip"},
      {R"({"model": {"type": "BPE", "vocab": {}}})", "no vocabulary"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const auto& c : cases) {
    auto tokenizer = FormattingTaggerTokenizer::parse(c.json);
    ASSERT_FALSE(tokenizer) << c.json;
    EXPECT_TRUE(tokenizer.error().contains(QLatin1String(c.named))) << tokenizer.error().toStdString();
  }
}

}  // namespace
}  // namespace pellumar
