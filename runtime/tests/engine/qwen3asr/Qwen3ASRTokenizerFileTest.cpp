/*
 * Checks how a tokenizer.json is built from the vocab.json, merges.txt and tokenizer_config.json
 * of a model folder, and how it is kept up to date on disk. The fixture gives a test its own
 * temporary folder with three good inputs; tests then overwrite or remove one of them and look at
 * the outcome. make yields the bytes or an error without needing an existing output, while ensure
 * brings the file in the folder in line with those bytes. Content of the wrong shape is expected
 * as a TokenizerFileError, and a file that cannot be read, decoded or written as a
 * FileSystemError.
 */
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASRTokenizerFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace pellumar {
namespace {

namespace TokenizerFile = Qwen3ASRTokenizerFile;

// The three inputs of a small tokenizer, in the shapes the pinned model folder has them.
const QByteArray qwenVocab = R"({"a": 0, "b": 1, "ab": 2, "\u0120a": 3, "<|endoftext|>": 151643})";
// The same members in another order and layout.
const QByteArray qwenShuffledVocab = "{\n  \"<|endoftext|>\": 151643,\n  \"\\u0120a\": 3,\n  \"ab\": 2,\n  \"b\": 1,\n  \"a\": 0\n}\n";
// The bytes c4 a0 are the UTF-8 form of U+0120, which the vocabulary spells as an escape, so the
// second merge joins U+0120 and "a". The version line gives no merge.
const QByteArray qwenMerges = "#version: 0.2\na b\n\xc4\xa0 a\n";
// The entries are out of id order, two of them leave flags out, and one has a string where a
// Boolean belongs plus an unknown member. Sorting, defaults and dropped members can therefore all
// be seen in the output.
const QByteArray qwenConfig = R"({
  "model_max_length": 131072,
  "added_tokens_decoder": {
    "151645": {"content": "<|im_end|>", "lstrip": false, "normalized": false, "rstrip": false,
               "single_word": false, "special": true},
    "151643": {"content": "<|endoftext|>", "lstrip": true, "normalized": "yes", "special": true,
               "extra": 7},
    "151669": {"content": "<asr_text>", "single_word": true}
  }
})";

class Qwen3ASRTokenizerFileTest : public ::testing::Test {
 protected:
  // Table tests also call this between rows. Because write creates or truncates, the three inputs
  // are whole again after a row that damaged or removed one. A tokenizer.json already in the
  // folder is not touched.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    write("vocab.json", qwenVocab);
    write("merges.txt", qwenMerges);
    write("tokenizer_config.json", qwenConfig);
  }
  QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
  // A failed ASSERT here only leaves this helper, not the calling test. The file closes on return,
  // so the bytes are on disk before the next make or ensure reads them.
  void write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // A missing file and an empty one both read as an empty array; comparing with non-empty expected
  // bytes fails for either.
  QByteArray read(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // build the test goes on with an empty object, and the log holds the error's description.
  QJsonObject built() const {
    const auto bytes = TokenizerFile::make(folder.path());
    EXPECT_TRUE(bytes.hasValue()) << (bytes ? "" : TokenizerFile::description(bytes.error()).toStdString());
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
  }
  // A build that succeeds gives "(built)", which matches no expected error text, so an unexpected
  // success shows up as a readable mismatch.
  QString failure() const {
    const auto bytes = TokenizerFile::make(folder.path());
    return bytes ? QStringLiteral("(built)") : TokenizerFile::description(bytes.error());
  }

  // Deleted with its contents when the fixture is destroyed. GoogleTest makes a new fixture for
  // each test, so no file carries over from one test to another.
  QTemporaryDir folder;
};

TEST_F(Qwen3ASRTokenizerFileTest, TheSameInputsGiveTheSameBytesWhateverTheVocabularysOrder) {
  const auto first = TokenizerFile::make(folder.path());
  const auto second = TokenizerFile::make(folder.path());
  ASSERT_TRUE(first.hasValue() && second.hasValue());
  EXPECT_EQ(*first, *second);
  write("vocab.json", qwenShuffledVocab);
  const auto shuffled = TokenizerFile::make(folder.path());
  ASSERT_TRUE(shuffled.hasValue());
  EXPECT_EQ(*shuffled, *first);
  // Compact, every object's keys in sorted order, ids written as integers.
  EXPECT_FALSE(first->contains('\n'));
  // No string in this output has a colon followed by a space, so a hit could only come from
  // indented layout.
  EXPECT_FALSE(first->contains(": "));
  // Id 151643 leads although the config lists 151645 first, and inside the entry "content" comes
  // before "id" and "lstrip".
  EXPECT_TRUE(first->startsWith(R"({"added_tokens":[{"content":"<|endoftext|>","id":151643,"lstrip":true,)"))
      << first->left(120).toStdString();
  // "<" sorts before the letters and "ab" before "b". The key starting with U+0120 comes last,
  // which is why a comma follows the entry for "b".
  EXPECT_TRUE(first->contains(R"("vocab":{"<|endoftext|>":151643,"a":0,"ab":2,"b":1,")"));
  // indexOf gives -1 for a missing key, and -1 is not greater than this start value, so even the
  // first key must be present. "added_tokens" is found at 1, just after the opening brace.
  qsizetype previous = -1;
  for (const char* key : {"added_tokens", "decoder", "model", "normalizer", "padding", "post_processor",
                          "pre_tokenizer", "truncation", "version"}) {
    const qsizetype at = first->indexOf(QByteArray("\"") + key + "\":");
    EXPECT_GT(at, previous) << key;
    previous = at;
  }
  EXPECT_TRUE(first->endsWith(R"("truncation":null,"version":"1.0"})"));
}

TEST_F(Qwen3ASRTokenizerFileTest, TheDescriptionHoldsTheNineMembersWithTheVocabularyWhole) {
  const QJsonObject document = built();
  EXPECT_EQ(document.keys(), (QStringList{"added_tokens", "decoder", "model", "normalizer", "padding", "post_processor",
                                          "pre_tokenizer", "truncation", "version"}));
  EXPECT_EQ(document["version"], "1.0");
  // A missing member would read as undefined, for which isNull is false, so the null must really
  // be written out.
  EXPECT_TRUE(document["truncation"].isNull());
  EXPECT_TRUE(document["padding"].isNull());
  EXPECT_EQ(document["normalizer"].toObject(), (QJsonObject{{"type", "NFC"}}));
  const QJsonObject preTokenizer = document["pre_tokenizer"].toObject();
  EXPECT_EQ(preTokenizer["type"], "Sequence");
  const QJsonArray steps = preTokenizer["pretokenizers"].toArray();
  ASSERT_EQ(steps.size(), 2);
  // Worked example for the pattern: "it's 42" is cut into "it", "'s", " ", "4" and "2". Digits
  // come out one by one because \p{N} has no repeat, and the space stands alone because only
  // letters or symbols can take a leading space with them.
  EXPECT_EQ(steps[0].toObject(),
            (QJsonObject{{"type", "Split"},
                         {"pattern", QJsonObject{{"Regex",
                                                  QString::fromUtf8(R"((?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\r\n\p{L}\p{N}]?\p{L}+|\p{N}| ?[^\s\p{L}\p{N}]+[\r\n]*|\s*[\r\n]+|\s+(?!\S)|\s+)")}}},
                         {"behavior", "Isolated"},
                         {"invert", false}}));
  // The Split step has already cut the text, so the byte step has use_regex off and does not cut
  // it again with its own pattern. The decoder below differs in this flag and in add_prefix_space.
  EXPECT_EQ(steps[1].toObject(), (QJsonObject{{"type", "ByteLevel"}, {"add_prefix_space", false},
                                              {"trim_offsets", true}, {"use_regex", false}}));
  EXPECT_EQ(document["decoder"].toObject(), (QJsonObject{{"type", "ByteLevel"}, {"add_prefix_space", true},
                                                        {"trim_offsets", true}, {"use_regex", true}}));
  // A single text becomes just sequence A, a pair becomes A then B with type ids 0 and 1. With no
  // special tokens in the template, encoding adds none around the text.
  const QJsonObject a{{"Sequence", QJsonObject{{"id", "A"}, {"type_id", 0}}}};
  const QJsonObject b{{"Sequence", QJsonObject{{"id", "B"}, {"type_id", 1}}}};
  EXPECT_EQ(document["post_processor"].toObject(),
            (QJsonObject{{"type", "TemplateProcessing"}, {"single", QJsonArray{a}}, {"pair", QJsonArray{a, b}},
                         {"special_tokens", QJsonObject{}}}));
  const QJsonObject model = document["model"].toObject();
  // The whole vocabulary is compared, so "<|endoftext|>" must stay in it even though it is listed
  // under added_tokens as well.
  EXPECT_EQ(model["vocab"].toObject(), QJsonDocument::fromJson(qwenVocab).object());
  EXPECT_EQ(model["merges"].toArray(), (QJsonArray{QJsonArray{"a", "b"}, QJsonArray{QString::fromUtf8("\u0120"), "a"}}));
  EXPECT_EQ(model.keys(), (QStringList{"byte_fallback", "continuing_subword_prefix", "dropout", "end_of_word_suffix",
                                       "fuse_unk", "ignore_merges", "merges", "type", "unk_token", "vocab"}));
  EXPECT_EQ(model["type"], "BPE");
  EXPECT_TRUE(model["dropout"].isNull());
  EXPECT_TRUE(model["unk_token"].isNull());
  EXPECT_EQ(model["continuing_subword_prefix"], "");
  EXPECT_EQ(model["end_of_word_suffix"], "");
  for (const char* off : {"fuse_unk", "byte_fallback", "ignore_merges"}) EXPECT_EQ(model[off], false) << off;
}

TEST_F(Qwen3ASRTokenizerFileTest, AddedTokensComeSortedByIdWithTheirFlagsOrFalse) {
  const QJsonArray tokens = built()["added_tokens"].toArray();
  // rstrip and normalized are fixed to false because no entry of the config sets either to true;
  // the "yes" of 151643 does not count as true.
  const auto token = [](qint64 id, const char* content, bool singleWord, bool lstrip, bool special) {
    return QJsonObject{{"id", id},         {"content", content}, {"single_word", singleWord}, {"lstrip", lstrip},
                       {"rstrip", false},  {"normalized", false}, {"special", special}};
  };
  // A non-Boolean flag and a missing one both read false; other members of an entry are left out.
  EXPECT_EQ(tokens, (QJsonArray{token(151643, "<|endoftext|>", false, true, true),
                                token(151645, "<|im_end|>", false, false, true),
                                token(151669, "<asr_text>", true, false, false)}));
}

TEST_F(Qwen3ASRTokenizerFileTest, MergeLinesGiveTheirPairOrMakeTheFileMalformed) {
  struct Case {
    const char* text;
    std::optional<QJsonArray> merges;  // none: malformed
  };
  const QJsonArray ab{QJsonArray{"a", "b"}};
  // Empty lines and lines starting with "#version" are skipped wherever they stand. Any other line
  // must give two non-empty strings: "a " has nothing after its space, and a line of spaces alone
  // is not empty, yet gives no piece at all, so both are malformed. An empty file is fine and
  // gives no merges.
  const Case cases[] = {
      {"a b", ab},
      {"#version: 0.2\na b\n\n", ab},
      {"\n\na b\n#version again\n", ab},
      {"  a b", ab},                                        // leading spaces give no piece
      {"a b c", QJsonArray{QJsonArray{"a", "b c"}}},        // the rest of the line is the second string
      {"a  b", QJsonArray{QJsonArray{"a", " b"}}},          // only the first space splits
      {"a b\r", QJsonArray{QJsonArray{"a", "b\r"}}},        // lines end at line feeds only
      {"", QJsonArray{}},
      {"a b\nword\n", std::nullopt},
      {"a \n", std::nullopt},
      {"   \n", std::nullopt},
  };
  for (const Case& c : cases) {
    write("merges.txt", c.text);
    const auto bytes = TokenizerFile::make(folder.path());
    if (!c.merges) {
      ASSERT_FALSE(bytes.hasValue()) << c.text;
      EXPECT_EQ(TokenizerFile::description(bytes.error()), "Qwen3-ASR's merges.txt could not be read.") << c.text;
      // The description alone would not show which alternative of the error is held; a bad line
      // must not be reported as a file system error.
      EXPECT_TRUE(std::holds_alternative<TokenizerFileError>(bytes.error()));
      continue;
    }
    ASSERT_TRUE(bytes.hasValue()) << c.text;
    EXPECT_EQ(QJsonDocument::fromJson(*bytes).object()["model"].toObject()["merges"].toArray(), *c.merges) << c.text;
  }
}

TEST_F(Qwen3ASRTokenizerFileTest, AddedTokenKeysAreDecimalIdsOrTheConfigIsMalformed) {
  struct Case {
    const char* key;
    std::optional<qint64> id;
  };
  // A sign and leading zeros are accepted, so "+9" gives 9 and "007" gives 7. Spaces, fractions
  // and trailing letters are not, and twenty nines exceed the largest qint64, 9223372036854775807,
  // so that key is refused rather than wrapped.
  const Case cases[] = {{"9", 9},           {"+9", 9},           {"-3", -3},          {"007", 7},
                        {"abc", std::nullopt}, {"", std::nullopt}, {"9a", std::nullopt}, {"+", std::nullopt},
                        {" 9", std::nullopt},  {"1.5", std::nullopt}, {"99999999999999999999", std::nullopt}};
  for (const Case& c : cases) {
    // Neither "<x>" nor the ids used here are in the vocabulary, and the build is still expected
    // to succeed: added tokens need no vocabulary entry.
    const QJsonObject entry{{"content", "<x>"}};
    write("tokenizer_config.json",
          QJsonDocument(QJsonObject{{"added_tokens_decoder", QJsonObject{{QString::fromUtf8(c.key), entry}}}}).toJson());
    if (!c.id) {
      EXPECT_EQ(failure(), "Qwen3-ASR's tokenizer_config.json could not be read.") << c.key;
      continue;
    }
    const QJsonArray tokens = built()["added_tokens"].toArray();
    ASSERT_EQ(tokens.size(), 1) << c.key;
    EXPECT_EQ(tokens[0].toObject()["id"].toInteger(), *c.id) << c.key;
  }
}

TEST_F(Qwen3ASRTokenizerFileTest, InputsOfTheWrongShapeNameTheirFile) {
  struct Case {
    const char* file;
    QByteArray bytes;
    const char* error;
  };
  // Each text is valid JSON, so parsing succeeds and the shape is what fails. A missing or
  // non-string content makes the config malformed, unlike the flags, which fall back to false.
  const Case cases[] = {
      {"vocab.json", "[1, 2]", "Qwen3-ASR's vocab.json could not be read."},
      {"tokenizer_config.json", "[]", "Qwen3-ASR's tokenizer_config.json could not be read."},
      {"tokenizer_config.json", "{}", "Qwen3-ASR's tokenizer_config.json could not be read."},
      {"tokenizer_config.json", R"({"added_tokens_decoder": []})", "Qwen3-ASR's tokenizer_config.json could not be read."},
      {"tokenizer_config.json", R"({"added_tokens_decoder": {"1": "<x>"}})",
       "Qwen3-ASR's tokenizer_config.json could not be read."},
      {"tokenizer_config.json", R"({"added_tokens_decoder": {"1": {"content": 5}}})",
       "Qwen3-ASR's tokenizer_config.json could not be read."},
      {"tokenizer_config.json", R"({"added_tokens_decoder": {"1": {"special": true}}})",
       "Qwen3-ASR's tokenizer_config.json could not be read."},
  };
  for (const Case& c : cases) {
    // Without this the broken vocab.json of the first row would still be there and would spoil the
    // rows about the config.
    SetUp();
    write(c.file, c.bytes);
    EXPECT_EQ(failure(), c.error) << c.file << " " << c.bytes.toStdString();
  }
}

TEST_F(Qwen3ASRTokenizerFileTest, UnreadableOrUndecodableInputsFailWithTheFileSystemsOwnError) {
  struct Case {
    const char* file;
    std::optional<QByteArray> bytes;  // none: the file is missing
    FileSystemError::Kind kind;
  };
  // These rows fail before the shape matters: the file is absent, its JSON does not parse, or its
  // bytes are not UTF-8, as with ff fe in merges.txt.
  const Case cases[] = {
      {"vocab.json", std::nullopt, FileSystemError::Kind::notFound},
      {"merges.txt", std::nullopt, FileSystemError::Kind::notFound},
      {"tokenizer_config.json", std::nullopt, FileSystemError::Kind::notFound},
      {"vocab.json", "{\"a\": ", FileSystemError::Kind::invalidContent},
      {"vocab.json", "\"a\"", FileSystemError::Kind::invalidContent},  // the parser takes no bare value
      {"tokenizer_config.json", "not json", FileSystemError::Kind::invalidContent},
      {"merges.txt", "a b\n\xff\xfe c\n", FileSystemError::Kind::invalidContent},
  };
  for (const Case& c : cases) {
    // Puts back the file that the previous row removed or damaged, so only this row's file is at
    // fault.
    SetUp();
    if (c.bytes) {
      write(c.file, *c.bytes);
    } else {
      ASSERT_TRUE(QFile::remove(path(c.file)));
    }
    const auto bytes = TokenizerFile::make(folder.path());
    ASSERT_FALSE(bytes.hasValue()) << c.file;
    // Null when the error holds the other alternative. The pointer refers into bytes, so it is
    // valid only within this round.
    const auto* error = std::get_if<FileSystemError>(&bytes.error());
    ASSERT_NE(error, nullptr) << c.file;
    EXPECT_EQ(error->kind, c.kind) << c.file;
    EXPECT_FALSE(error->message.isEmpty()) << c.file;
  }
}

TEST_F(Qwen3ASRTokenizerFileTest, EnsureWritesOnlyWhenTheFileIsMissingOrDiffers) {
  ASSERT_TRUE(TokenizerFile::ensure(folder.path()).hasValue());
  const auto expected = TokenizerFile::make(folder.path());
  ASSERT_TRUE(expected.hasValue());
  EXPECT_EQ(read("tokenizer.json"), *expected);

  // An up-to-date file is left alone: its (backdated) modification time stays.
  const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
  {
    // ReadWrite keeps the content, which Truncate would not, and setFileTime needs an open file.
    // The block closes the file before ensure looks at it.
    QFile file(path("tokenizer.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(TokenizerFile::ensure(folder.path()).hasValue());
  // Whole seconds are compared, since a file system may store times more coarsely than
  // milliseconds.
  EXPECT_EQ(QFileInfo(path("tokenizer.json")).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());

  // A file left from other inputs is replaced.
  write("tokenizer.json", R"({"version":"1.0","model":{}})");
  ASSERT_TRUE(TokenizerFile::ensure(folder.path()).hasValue());
  EXPECT_EQ(read("tokenizer.json"), *expected);
  // Changing an input is enough to make the output stale: the new second merge is "ab a", so the
  // bytes differ from those written before.
  write("merges.txt", "a b\nab a\n");
  ASSERT_TRUE(TokenizerFile::ensure(folder.path()).hasValue());
  EXPECT_NE(read("tokenizer.json"), *expected);
  EXPECT_EQ(read("tokenizer.json"), *TokenizerFile::make(folder.path()));
}

TEST_F(Qwen3ASRTokenizerFileTest, ALinkOrAFifoAtTheTokenizerIsReplacedNeverWrittenThroughOrWaitedOn) {
  QTemporaryDir elsewhere;
  const QString outside = QDir(elsewhere.path()).filePath("notes.txt");
  {
    QFile notes(outside);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("the user's own notes");
  }
  const auto expected = TokenizerFile::make(folder.path());
  ASSERT_TRUE(expected.hasValue());
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link");
    // Clears the way for the next special file. In the first round nothing is there and the
    // unchecked result is false; in the second it removes the regular file that ensure has just
    // written.
    QFile::remove(path("tokenizer.json"));
    if (fifo) {
      // Opening a FIFO to read normally blocks until a writer appears, so an ensure that simply
      // opened it would hang here instead of failing.
      ASSERT_EQ(::mkfifo(QFile::encodeName(path("tokenizer.json")).constData(), 0600), 0);
    } else {
      ASSERT_TRUE(QFile::link(outside, path("tokenizer.json")));
    }
    ASSERT_TRUE(TokenizerFile::ensure(folder.path()).hasValue());
    // Checked apart from isFile, which follows links and would also be true for a link to the
    // notes.
    EXPECT_FALSE(QFileInfo(path("tokenizer.json")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("tokenizer.json")).isFile());
    EXPECT_EQ(read("tokenizer.json"), *expected);
    QFile notes(outside);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the user's own notes");
  }
}

TEST_F(Qwen3ASRTokenizerFileTest, NothingIsWrittenWhenBuildingFails) {
  // One word without a space gives no second string, so make fails before there is anything to
  // write.
  write("merges.txt", "lonely\n");
  const auto missing = TokenizerFile::ensure(folder.path());
  ASSERT_FALSE(missing.hasValue());
  EXPECT_EQ(TokenizerFile::description(missing.error()), "Qwen3-ASR's merges.txt could not be read.");
  EXPECT_FALSE(QFileInfo::exists(path("tokenizer.json")));

  // An output that already exists must survive a failed build byte for byte, even though it does
  // not match the inputs.
  const QByteArray old = R"({"old":true})";
  write("tokenizer.json", old);
  EXPECT_FALSE(TokenizerFile::ensure(folder.path()).hasValue());
  EXPECT_EQ(read("tokenizer.json"), old);
}

TEST_F(Qwen3ASRTokenizerFileTest, AFileThatCannotBeWrittenFailsWithTheFileSystemsError) {
  // A folder in the file's place: it cannot be read, so it counts as absent, and nothing can
  // replace it.
  ASSERT_TRUE(QDir(folder.path()).mkdir("tokenizer.json"));
  const auto written = TokenizerFile::ensure(folder.path());
  ASSERT_FALSE(written.hasValue());
  const auto* error = std::get_if<FileSystemError>(&written.error());
  ASSERT_NE(error, nullptr);
  // Only the failed write is reported; that the folder could not be read as a file is not an error
  // of its own.
  EXPECT_EQ(error->kind, FileSystemError::Kind::writeFailed);
  EXPECT_TRUE(QFileInfo(path("tokenizer.json")).isDir());
}

}  // namespace
}  // namespace pellumar
