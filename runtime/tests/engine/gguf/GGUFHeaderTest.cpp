// The GGUF header reader against files built byte by byte (every value type, every way a header can
// be broken) and against files written by ggml's own GGUF writer.
#include "pellumar/runtime/engine/gguf/GGUFHeader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/gguf/GGUFBytes.h"
#include "pellumar/testing/fixtures/SpecialFiles.h"

#include "ggml.h"
#include "gguf.h"

namespace pellumar {
namespace {

using testing::GGUFBytes;
using Kind = GGUFHeaderError::Kind;

// Gives each test a temporary folder of its own, which QTemporaryDir removes when the fixture
// goes. The reader takes a path and puts it into its errors, so each case goes through a real
// file.
class GGUFHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // The default name lets a loop write one case after another to the same path: the file is
  // truncated each time, so a shorter case keeps no bytes of a longer one. The check is an EXPECT
  // because GoogleTest's ASSERT macros need a function that returns void.
  QString write(const QByteArray& data, const QString& name = QStringLiteral("model.gguf")) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(GGUFBytes::write(path, data));
    return path;
  }

  QTemporaryDir dir;
};

// A pair that must still be read after the one under test: proof the cursor stepped over it exactly.
constexpr const char* afterKey = "after";
// Counts as a pair of its own, so a file that uses it must announce one pair more: header(3, 2)
// for one value and this.
void appendAfter(GGUFBytes& bytes) { bytes.key(afterKey, 8).string("still read"); }

TEST_F(GGUFHeaderTest, ReadsVersionsTwoAndThreeAndRefusesOthersWithThePath) {
  struct Case {
    std::uint32_t version;
    bool read;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, false}, Case{0xFFFFFFFF, false}}) {
    auto bytes = GGUFBytes::header(c.version, 1);
    bytes.key("general.name", 8).string("tiny");
    const QString path = write(bytes.bytes());
    const auto header = GGUFHeader::read(path);
    ASSERT_EQ(header.hasValue(), c.read) << "version " << c.version;
    if (c.read) {
      ASSERT_NE(header->value<QString>("general.name"), nullptr);
      EXPECT_EQ(*header->value<QString>("general.name"), "tiny");
    } else {
      EXPECT_EQ(header.error(), (GGUFHeaderError{Kind::unsupportedVersion, path, {}})) << "version " << c.version;
    }
  }
}

TEST_F(GGUFHeaderTest, KeepsIntegersAndStringsAndStepsOverEverythingElse) {
  struct Case {
    const char* name;
    std::uint32_t type;
    QByteArray value;                          // the value's bytes after its type number
    std::optional<GGUFHeader::Value> expected;  // none: stepped over, no entry
  };
  // Width is a number of bytes, 1, 2, 4 or 8; another width yields none. The cast keeps the low
  // bits, so le(0x8000, 2) gives the bytes 00 80, which INT16 must read as -32768.
  const auto le = [](std::uint64_t value, int width) {
    GGUFBytes bytes;
    if (width == 1) bytes.u8(static_cast<std::uint8_t>(value));
    if (width == 2) bytes.u16(static_cast<std::uint16_t>(value));
    if (width == 4) bytes.u32(static_cast<std::uint32_t>(value));
    if (width == 8) bytes.u64(value);
    return bytes.bytes();
  };
  // Three 4-byte floats make 4 + 8 + 12 = 24 bytes. Count and elements are not compared here, so a
  // new case must keep them in step itself.
  const auto array = [&](std::uint32_t elementType, std::uint64_t count, const QByteArray& elements) {
    return le(elementType, 4) + le(count, 8) + elements;
  };
  const auto str = [&](const QByteArray& text) { return le(static_cast<std::uint64_t>(text.size()), 8) + text; };
  // The same bytes stand under different type numbers to pin down the sign: 0xFF is 255 as type 0
  // and -1 as type 1. Integers end up in a qint64, so a UINT64 with all bits set comes out as -1.
  // A byte that is not UTF-8 becomes U+FFFD and does not fail the file; its literal is split
  // because the b would otherwise be taken into the hex escape.
  const std::vector<Case> cases = {
      {"UINT8 0xFF", 0, le(0xFF, 1), qint64{255}},
      {"INT8 0xFF", 1, le(0xFF, 1), qint64{-1}},
      {"INT8 0x7F", 1, le(0x7F, 1), qint64{127}},
      {"UINT16 0xFFFF", 2, le(0xFFFF, 2), qint64{65535}},
      {"INT16 0x8000", 3, le(0x8000, 2), qint64{-32768}},
      {"UINT32 0xFFFFFFFF", 4, le(0xFFFFFFFF, 4), qint64{4294967295}},
      {"INT32 0xFFFFFFFF", 5, le(0xFFFFFFFF, 4), qint64{-1}},
      {"INT32 1600", 5, le(1600, 4), qint64{1600}},
      {"FLOAT32", 6, le(0x3F800000, 4), std::nullopt},
      {"BOOL 0", 7, le(0, 1), qint64{0}},
      {"BOOL 1", 7, le(1, 1), qint64{1}},
      {"STRING", 8, str("ctc"), QString("ctc")},
      {"STRING not UTF-8", 8, str("a\xFF"
                                  "b"),
       QString::fromUtf16(u"a\uFFFDb")},
      {"UINT64 all bits", 10, le(0xFFFFFFFFFFFFFFFF, 8), qint64{-1}},
      {"INT64 smallest", 11, le(0x8000000000000000, 8), std::numeric_limits<qint64>::min()},
      {"FLOAT64", 12, le(0x3FF0000000000000, 8), std::nullopt},
      {"ARRAY of FLOAT32 scores", 9, array(6, 3, le(0, 4) + le(0, 4) + le(0, 4)), std::nullopt},
      {"ARRAY of UINT8", 9, array(0, 2, le(1, 1) + le(2, 1)), std::nullopt},
      {"ARRAY of FLOAT64", 9, array(12, 1, le(0, 8)), std::nullopt},
      {"ARRAY of BOOL", 9, array(7, 1, le(1, 1)), std::nullopt},
      {"empty ARRAY of INT32", 9, array(5, 0, {}), std::nullopt},
      {"empty ARRAY of STRING", 9, array(8, 0, {}), QStringList()},
      {"ARRAY of STRING", 9, array(8, 3, str("<unk>") + str("\xE2\x96\x81the") + str("")),
       QStringList{"<unk>", QString::fromUtf16(u"\u2581the"), ""}},
  };
  for (const Case& c : cases) {
    auto bytes = GGUFBytes::header(3, 2);
    bytes.key("value", c.type).raw(c.value);
    appendAfter(bytes);
    const auto header = GGUFHeader::read(write(bytes.bytes()));
    ASSERT_TRUE(header.hasValue()) << c.name;
    // An empty string list is still an expected entry, as the optional holds a list of no strings,
    // whereas an empty INT32 array leaves no entry.
    if (c.expected) {
      ASSERT_TRUE(header->values().contains("value")) << c.name;
      EXPECT_EQ(header->values().value("value"), *c.expected) << c.name;
    } else {
      EXPECT_FALSE(header->values().contains("value")) << c.name;
    }
    // Had the value been stepped over by too few or too many bytes, this key would be read from
    // the wrong place. For the three FLOAT32 scores the step past the count is 3 * 4 = 12 bytes.
    ASSERT_NE(header->value<QString>(afterKey), nullptr) << c.name;
    EXPECT_EQ(*header->value<QString>(afterKey), "still read") << c.name;
    EXPECT_EQ(header->values().size(), c.expected ? 2 : 1) << c.name;
  }
}

TEST_F(GGUFHeaderTest, AnEmptyArrayAtTheVeryEndOfTheFile) {
  // With a count of 0 the file ends right after the count, so a reader that insisted on further
  // bytes would refuse it. Type 8, strings, gives an entry with an empty list; type 5, INT32,
  // gives none.
  for (const std::uint32_t elementType : {8u, 5u}) {
    auto bytes = GGUFBytes::header(3, 1);
    bytes.key("list", 9).u32(elementType).u64(0);
    const auto header = GGUFHeader::read(write(bytes.bytes()));
    ASSERT_TRUE(header.hasValue()) << elementType;
    if (elementType == 8) {
      ASSERT_NE(header->value<QStringList>("list"), nullptr);
      EXPECT_TRUE(header->value<QStringList>("list")->isEmpty());
    } else {
      EXPECT_TRUE(header->values().isEmpty());
    }
  }
}

TEST_F(GGUFHeaderTest, AKeyWrittenTwiceKeepsTheSecondValueAndALookUpOfAnotherCaseMisses) {
  auto bytes = GGUFBytes::header(3, 3);
  bytes.key("parakeet.preprocessor.hop_length", 5).u32(128);
  bytes.key("parakeet.preprocessor.hop_length", 5).u32(160);
  // A float written later does not wipe the integer before it.
  bytes.key("parakeet.preprocessor.hop_length", 6).u32(0);
  const auto header = GGUFHeader::read(write(bytes.bytes()));
  ASSERT_TRUE(header.hasValue());
  ASSERT_NE(header->value<qint64>("parakeet.preprocessor.hop_length"), nullptr);
  EXPECT_EQ(*header->value<qint64>("parakeet.preprocessor.hop_length"), 160);
  // Key and type must both fit: the entry is a qint64, so asking for a QString gives a null
  // pointer, just as an unknown key does.
  EXPECT_EQ(header->value<QString>("parakeet.preprocessor.hop_length"), nullptr);
  EXPECT_EQ(header->value<qint64>("absent"), nullptr);
}

TEST_F(GGUFHeaderTest, StopsAfterTheLastPair) {
  // Five tensors are announced, and what follows the pairs is no valid tensor description: it is
  // never looked at.
  auto bytes = GGUFBytes::header(3, 1, 5);
  bytes.key("general.architecture", 8).string("ctc");
  bytes.raw(QByteArray(64, '\xFF'));
  const auto header = GGUFHeader::read(write(bytes.bytes()));
  ASSERT_TRUE(header.hasValue());
  EXPECT_EQ(header->values().size(), 1);
}

TEST_F(GGUFHeaderTest, RefusesABrokenStructureAsMalformed) {
  struct Case {
    const char* name;
    QByteArray data;
  };
  auto withValue = [](std::uint32_t type, const QByteArray& value) {
    auto bytes = GGUFBytes::header(3, 2);
    bytes.key("value", type).raw(value);
    appendAfter(bytes);
    return bytes.bytes();
  };
  const auto u32 = [](std::uint32_t value) { return GGUFBytes().u32(value).bytes(); };
  const auto u64 = [](std::uint64_t value) { return GGUFBytes().u64(value).bytes(); };
  // After the string array's count: 40 bytes of empty strings (five 8-byte lengths), then "after".
  const QByteArray emptyStrings = QByteArray(40, '\0');
  // The pair takes 8 + 5 + 4 bytes for key and type and 8 + 10 for the string, 35 in all, so 75
  // bytes follow the count. The arrays below ask for just too much: 75 / 8 + 1 = 10 strings need
  // at least 80 bytes, 76 one-byte numbers need 76, and 75 / 4 + 1 = 19 INT32 need 76.
  const qsizetype afterBytes = GGUFBytes().key(afterKey, 8).string("still read").bytes().size();
  const std::uint64_t leftAfterCount = 40 + static_cast<std::uint64_t>(afterBytes);
  // The cuts are taken from the end, so the list must stay the last pair. Its value is 4 + 8 + (8
  // + 1) + (8 + 2) = 31 bytes; the longest cut leaves its key and type number with no value at
  // all.
  auto full = GGUFBytes::header(3, 2);
  full.key("count", 5).u32(7);
  full.stringArray("list", {"a", "bc"});

  // Some sizes test the arithmetic: 2^62 strings times 8 bytes wraps to 0 in 64 bits, and a key
  // length of 2^63 turns negative as a signed number, so a check made after such a step would let
  // them through. An array of arrays is refused even with a count of 0.
  std::vector<Case> cases = {
      {"empty file", {}},
      {"magic only", QByteArray("GGUF")},
      {"no key/value count", GGUFBytes::header(3, 0).cut(1)},
      {"type 13", withValue(13, u32(0))},
      {"type 0xFFFFFFFF", withValue(0xFFFFFFFF, u32(0))},
      {"array of arrays", withValue(9, u32(9) + u64(0))},
      {"array of type 13", withValue(9, u32(13) + u64(1) + u32(0))},
      {"string array longer than its 8-byte lengths could fit", withValue(9, u32(8) + u64(leftAfterCount / 8 + 1) + emptyStrings)},
      {"string array of 2^62", withValue(9, u32(8) + u64(std::uint64_t{1} << 62) + emptyStrings)},
      {"number array longer than the bytes left", withValue(9, u32(0) + u64(leftAfterCount + 1) + emptyStrings)},
      {"number array longer than its elements", withValue(9, u32(5) + u64(leftAfterCount / 4 + 1) + emptyStrings)},
      {"string length past the end", withValue(8, u64(1000) + "short")},
      {"key length past the end", GGUFBytes::header(3, 1).u64(std::uint64_t{1} << 63).raw("k").bytes()},
      {"more pairs than written", GGUFBytes::header(3, 3).key("a", 0).u8(1).bytes()},
      {"a non-empty array with nothing after its count", GGUFBytes::header(3, 1).key("a", 9).u32(8).u64(1).bytes()},
      {"a string array with under 8 bytes left", GGUFBytes::header(3, 1).key("a", 9).u32(8).u64(1).raw("1234567").bytes()},
  };
  // Every cut of the last value, a string array of 31 bytes: inside its element type, its count, a
  // string's length, its characters.
  for (qsizetype cut = 1; cut <= 31; ++cut) cases.push_back({"the last value cut short", full.cut(cut)});
  for (const Case& c : cases) {
    const QString path = write(c.data);
    const auto header = GGUFHeader::read(path);
    // The size is printed because the 31 cuts share one name; it tells which of them was accepted.
    ASSERT_FALSE(header.hasValue()) << c.name << " (" << c.data.size() << " bytes)";
    EXPECT_EQ(header.error(), (GGUFHeaderError{Kind::malformed, path, {}})) << c.name;
  }
  // The file the cuts came from is whole.
  EXPECT_TRUE(GGUFHeader::read(write(full.bytes())).hasValue());
}

TEST_F(GGUFHeaderTest, RefusesAFileOfAnotherKindWithItsPath) {
  // A legacy ggml file, as the Parakeet library's own models are.
  const QString path = write(GGUFBytes().u32(0x67676d6c).u64(0).u64(0).bytes());
  // A wrong magic has its own kind, while an empty file or one broken after the magic is expected
  // to be malformed.
  const auto header = GGUFHeader::read(path);
  ASSERT_FALSE(header.hasValue());
  EXPECT_EQ(header.error(), (GGUFHeaderError{Kind::notGGUF, path, {}}));
}

TEST_F(GGUFHeaderTest, AFileThatCannotBeOpenedGivesTheSystemsOwnMessage) {
  const QString fifo = dir.filePath("fifo.gguf");
  ASSERT_TRUE(testing::SpecialFiles::makeFifo(fifo));
  struct Case {
    QString path;
    // The errno whose text the error must carry. The directory and the FIFO do exist, yet they
    // count as cannotOpen and not as malformed.
    int error;
  };
  // A FIFO with no writer must not hang the reader.
  for (const Case& c : {Case{dir.filePath("missing.gguf"), ENOENT}, Case{dir.path(), EISDIR}, Case{fifo, ENODEV}}) {
    const auto header = GGUFHeader::read(c.path);
    ASSERT_FALSE(header.hasValue()) << c.path.toStdString();
    EXPECT_EQ(header.error(),
              (GGUFHeaderError{Kind::cannotOpen, c.path, QString::fromLocal8Bit(std::strerror(c.error))}));
  }
}

// What ggml's own reader makes of a file, in the reader's terms: the value it keeps, or none.
std::optional<GGUFHeader::Value> ggmlValue(const gguf_context* context, int64_t id) {
  // The round-trip test compares the reader with this, so the mapping has to follow the reader's:
  // a type the reader begins to keep needs a case here too. Floats fall to the default.
  switch (gguf_get_kv_type(context, id)) {
    case GGUF_TYPE_UINT8: return qint64{gguf_get_val_u8(context, id)};
    case GGUF_TYPE_INT8: return qint64{gguf_get_val_i8(context, id)};
    case GGUF_TYPE_UINT16: return qint64{gguf_get_val_u16(context, id)};
    case GGUF_TYPE_INT16: return qint64{gguf_get_val_i16(context, id)};
    case GGUF_TYPE_UINT32: return qint64{gguf_get_val_u32(context, id)};
    case GGUF_TYPE_INT32: return qint64{gguf_get_val_i32(context, id)};
    case GGUF_TYPE_BOOL: return qint64{gguf_get_val_bool(context, id) ? 1 : 0};
    // A cast and not braces, because uint64_t to qint64 is a narrowing conversion that brace
    // initialization rejects.
    case GGUF_TYPE_UINT64: return static_cast<qint64>(gguf_get_val_u64(context, id));
    case GGUF_TYPE_INT64: return qint64{gguf_get_val_i64(context, id)};
    case GGUF_TYPE_STRING: return QString::fromUtf8(gguf_get_val_str(context, id));
    case GGUF_TYPE_ARRAY: {
      if (gguf_get_arr_type(context, id) != GGUF_TYPE_STRING) return std::nullopt;
      QStringList strings;
      for (size_t index = 0; index < gguf_get_arr_n(context, id); ++index) {
        strings.append(QString::fromUtf8(gguf_get_arr_str(context, id, index)));
      }
      return strings;
    }
    default: return std::nullopt;
  }
}

TEST_F(GGUFHeaderTest, ReadsBackWhatGgmlsOwnWriterWroteAsGgmlReadsIt) {
  gguf_context* written = gguf_init_empty();
  gguf_set_val_str(written, "parakeet.arch", "ctc");
  gguf_set_val_u8(written, "u8", 0xFF);
  gguf_set_val_i8(written, "i8", -1);
  gguf_set_val_u16(written, "u16", 0xFFFF);
  gguf_set_val_i16(written, "i16", -32768);
  gguf_set_val_u32(written, "u32", 0xFFFFFFFF);
  gguf_set_val_i32(written, "parakeet.preprocessor.hop_length", 160);
  gguf_set_val_f32(written, "f32", 0.5f);
  gguf_set_val_bool(written, "bool", true);
  gguf_set_val_u64(written, "u64", 0xFFFFFFFFFFFFFFFF);
  gguf_set_val_i64(written, "i64", std::numeric_limits<int64_t>::min());
  gguf_set_val_f64(written, "f64", 0.25);
  gguf_set_val_str(written, "empty", "");
  const std::vector<float> scores = {-1.0f, -2.0f, -3.0f};
  gguf_set_arr_data(written, "tokenizer.scores", GGUF_TYPE_FLOAT32, scores.data(), scores.size());
  const std::vector<int32_t> types = {1, 2, 3, 4};
  gguf_set_arr_data(written, "tokenizer.types", GGUF_TYPE_INT32, types.data(), types.size());
  const char* pieces[] = {"<unk>", "\xE2\x96\x81the", "s", "\xE2\x96\x81ka"};
  gguf_set_arr_str(written, "parakeet.tokenizer.pieces", pieces, 4);
  gguf_set_arr_str(written, "no.strings", pieces, 0);
  // A tensor, so that its description and data follow the pairs as in a real model.
  ggml_init_params parameters{16 * 1024 * 1024, nullptr, false};
  ggml_context* tensors = ggml_init(parameters);
  ggml_tensor* weight = ggml_new_tensor_2d(tensors, GGML_TYPE_F32, 64, 32);
  ggml_set_name(weight, "encoder.weight");
  gguf_add_tensor(written, weight);
  const QString path = dir.filePath("ggml-written.gguf");
  // The last argument, only_meta, is false, so the tensor's data is written too. That data lives
  // in the ggml context, which must therefore be freed after this call and not before.
  ASSERT_TRUE(gguf_write_to_file(written, QFile::encodeName(path).constData(), false));
  gguf_free(written);
  ggml_free(tensors);

  const auto header = GGUFHeader::read(path);
  ASSERT_TRUE(header.hasValue());
  gguf_init_params readParameters{true, nullptr};
  gguf_context* read = gguf_init_from_file(QFile::encodeName(path).constData(), readParameters);
  ASSERT_NE(read, nullptr);
  // Filled from ggml's own reading and not from the literals above, so the two readers are
  // compared entry by entry. Of the 17 pairs written, 13 get a value; the two floats and the two
  // number arrays do not.
  QHash<QString, GGUFHeader::Value> expected;
  for (int64_t id = 0; id < gguf_get_n_kv(read); ++id) {
    if (auto value = ggmlValue(read, id)) expected.insert(QString::fromUtf8(gguf_get_key(read, id)), *value);
  }
  // The table holds Qt copies of the strings, so the context can go before the comparison.
  gguf_free(read);
  EXPECT_EQ(header->values(), expected);
  // And the table is not empty by accident: the kept cases are all there.
  EXPECT_EQ(expected.size(), 13);
  ASSERT_NE(header->value<QStringList>("parakeet.tokenizer.pieces"), nullptr);
  EXPECT_EQ(header->value<QStringList>("parakeet.tokenizer.pieces")->size(), 4);
  EXPECT_EQ(*header->value<qint64>("i8"), -1);
  EXPECT_EQ(*header->value<qint64>("u64"), -1);
}

}  // namespace
}  // namespace pellumar
