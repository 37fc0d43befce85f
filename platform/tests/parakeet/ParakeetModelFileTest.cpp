/*
 * Generates a tiny model file, damages copies of it and checks that the reader refuses them with a
 * stated reason before the library sizes anything from them. The suite's set-up writes the model
 * once, keeps its bytes and works out where its sections and tensor records lie; the tests share
 * that state and must change copies only. One test makes single changes at known offsets and
 * compares the messages, another makes random ones. What the reader accepts there is loaded and,
 * if that works, transcribed with, to show that the library survives it.
 */
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <sys/stat.h>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pellumar/platform/parakeet/ParakeetCapi.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"

namespace pellumar {
namespace {

using parakeetcapi::checkParakeetModelFile;
using parakeetcapi::describeParakeetModelFile;

constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();

// Where the sections of a generated model lie, worked out from its shape as the writer lays them.
struct Sections {
  // Byte offsets from the start of the file. The window and the vocabulary open with a count and
  // the filter bank with its two sizes; the durations have none, as the header gives their number.
  int filterBank = 0;
  int window = 0;
  int durations = 0;
  int vocabulary = 0;
  int tensors = 0;
};

// One tensor record as it lies in the file: three integers (dimension count, name length, element
// type), the extents, the name, then the data. The numbers kept here are byte offsets, so a test
// can overwrite one part in place.
struct Record {
  std::string name;
  int start = 0;    // its dimension count
  int extents = 0;  // its first extent
  int nameAt = 0;
  int end = 0;
};

// Adds up the section sizes in file order, each offset building on the one before, so a change to
// the writer's layout must be followed here. With 16 mel bands and an FFT size of 64, the filter
// bank starts at 64, after the magic and fifteen header fields, and the window at 64 + 8 + 16 * 33
// * 4 = 2184.
Sections sectionsOf(const testing::TinyParakeetShape& shape) {
  Sections s;
  s.filterBank = 4 + 15 * 4;
  s.window = s.filterBank + 8 + shape.mels * (shape.fftSize / 2 + 1) * 4;
  s.durations = s.window + 4 + shape.windowSize * 4;
  s.vocabulary = s.durations + (shape.oneDuration ? 1 : 5) * 4;
  s.tensors = s.vocabulary + 4;
  for (const auto& piece : testing::tinyParakeetPieces(shape)) s.tensors += 4 + static_cast<int>(piece.size());
  return s;
}

// Copied with memcpy because an offset that follows names and pieces of odd length need not be
// aligned for an int32_t. The four bytes from at must lie within bytes.
int32_t readInt(const QByteArray& bytes, int at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.constData() + at, sizeof value);
  return value;
}
// Calling data() on a non-const QByteArray detaches it, so writing to a copy leaves the shared
// original as it was.
void writeInt(QByteArray& bytes, int at, int32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }

// Walks the records from at to the end of the file, the end of one being the start of the next. It
// takes the lengths it reads as they are, so it is meant for the undamaged model.
std::vector<Record> recordsOf(const QByteArray& bytes, int at) {
  std::vector<Record> records;
  while (at < bytes.size()) {
    Record r;
    r.start = at;
    const int32_t dimensions = readInt(bytes, at);
    const int32_t nameLength = readInt(bytes, at + 4);
    const int32_t type = readInt(bytes, at + 8);
    r.extents = at + 12;
    int64_t values = 1;
    for (int32_t i = 0; i < dimensions; ++i) values *= readInt(bytes, r.extents + 4 * i);
    r.nameAt = r.extents + 4 * dimensions;
    r.name = std::string(bytes.constData() + r.nameAt, static_cast<size_t>(nameLength));
    // Element type 1 is half precision at two bytes a value; anything else is counted at four. A 3
    // by 16 tensor has 48 values, so 96 or 192 bytes of data.
    r.end = r.nameAt + nameLength + static_cast<int>(values) * (type == 1 ? 2 : 4);
    records.push_back(r);
    at = r.end;
  }
  return records;
}

class ParakeetModelFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    modelPath = folder->filePath("ggml-tiny-parakeet.bin");
    ASSERT_TRUE(testing::writeTinyParakeetModel(modelPath, shape));
    QFile file(modelPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    original = file.readAll();
    sections = sectionsOf(shape);
    // Needs both steps before it: the bytes to walk, and the offset where the records begin.
    records = recordsOf(original, sections.tensors);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  static QString write(const QString& name, const QByteArray& bytes) {
    const QString path = folder->filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(out.write(bytes), bytes.size());
    return path;
  }

  // An unknown name fails the test but still returns a record, so the caller's change can run and
  // the failure is reported instead of a crash.
  static const Record& record(const std::string& name) {
    for (const auto& r : records) {
      if (r.name == name) return r;
    }
    ADD_FAILURE() << "no record " << name;
    return records.front();
  }

  static inline const testing::TinyParakeetShape shape{};
  static inline QTemporaryDir* folder = nullptr;
  static inline QString modelPath;
  static inline QByteArray original;
  static inline Sections sections;
  static inline std::vector<Record> records;
};

TEST_F(ParakeetModelFileTest, TheGeneratedModelsPassAndDescribeTheirTensors) {
  auto description = describeParakeetModelFile(modelPath);
  ASSERT_TRUE(description) << description.error();
  EXPECT_EQ(description->tensors.size(), records.size());
  EXPECT_EQ(description->durations, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(description->pieces, testing::tinyParakeetPieces(shape));
  // Deeper, two prediction layers, half precision, one duration: every layout the writer makes.
  testing::TinyParakeetShape other;
  other.audioLayers = 2;
  other.predictionLayers = 2;
  other.halfPrecision = true;
  other.oneDuration = true;
  const QString path = folder->filePath("other.bin");
  ASSERT_TRUE(testing::writeTinyParakeetModel(path, other));
  auto header = checkParakeetModelFile(path);
  ASSERT_TRUE(header) << header.error();
  EXPECT_EQ(header->audioLayers, 2);
}

// One change each to the generated model: the reader refuses it with the reason before the library
// is given the file, through every entry that reads model files.
TEST_F(ParakeetModelFileTest, EveryDamageIsRefusedWithItsReasonBeforeTheLibrarySeesIt) {
  struct Case {
    std::string name;
    std::function<void(QByteArray&)> change;
    std::string error;  // the whole reason, or its start when it ends in "…"
  };
  std::vector<Case> cases;
  // Kept in the order of the header's fields, since one index gives both the name in the message
  // and the offset that setField writes to.
  static const char* const fields[] = {
      "vocabulary size",    "audio context",        "encoder width",      "attention heads",   "encoder layers",
      "mel bands",          "weight type",          "FFT size",           "subsampling factor", "subsampling channels",
      "convolution kernel", "prediction width",     "prediction layers",  "duration count",    "tokens per step"};
  // Field i lies 4 + 4 * i bytes into the file, after the magic: the weight type, index 6, is at
  // byte 28.
  const auto setField = [](int index, int32_t value) {
    return [=](QByteArray& b) { writeInt(b, 4 + 4 * index, value); };
  };
  for (int i = 0; i < 15; ++i) {
    for (const int32_t value : {kHuge, -1, 0}) {
      const std::string field = fields[i];
      std::string error = "The model header's " + field + " is " + std::to_string(value) + ", which no Parakeet model has.";
      if (i == 6) {
        if (value == 0) continue;  // the generated model's own weight type
        error = "The model header names weight type " + std::to_string(value) + ", which this Parakeet library cannot read.";
      }
      cases.push_back({field + " " + std::to_string(value), setField(i, value), error});
    }
  }
  const Record& first = records.front();
  const Record& last = records.back();
  // Captures the record by reference, which holds because records does not change after the
  // suite's set-up.
  const auto setRecordInt = [](const Record& r, int offset, int32_t value) {
    return [&r, offset, value](QByteArray& b) { writeInt(b, r.start + offset, value); };
  };
  const auto cutAt = [](int at) { return [at](QByteArray& b) { b.truncate(at); }; };
  const std::string cutTensors = "The model file is cut short in its tensors";
  // Some changes are noticed later in the file than they are made. With four durations announced,
  // the fifth value, 4, is read as the vocabulary's count, hence 4 pieces against 32. An FFT size
  // of 128 calls for 128 / 2 + 1 = 65 bins where the file has 33. Four heads over a width of 16
  // make the position bias 4 by 4 instead of 8 by 2. A duration of -1 is reported as the unsigned
  // 4294967295.
  const std::vector<Case> more = {
      // Values a field may hold that the rest of the file contradicts.
      {"weight type 999", setField(6, 999), "The model header names weight type 999, which this Parakeet library cannot read."},
      {"weight type of another quantisation version", setField(6, 3001),
       "The model header names weight type 3001, which this Parakeet library cannot read."},
      {"weight type f16 over f32 tensors", setField(6, 1),
       "The model's tensor encoder.pre_encode.out.weight is stored as f32 where its header's weight type makes it f16."},
      {"encoder width 65,536", setField(2, 65536),
       "The model header's widths make its tensor encoder.layers.0.feed_forward1.linear1.weight larger than this "
       "Parakeet library can count."},
      {"encoder width 2^20", setField(2, 1 << 20),
       "The model header's widths make its tensor encoder.layers.0.feed_forward1.linear1.weight larger than this "
       "Parakeet library can count."},
      {"encoder width 1,024", setField(2, 1024), cutTensors + ": its header calls for …"},
      {"256 encoder layers", setField(4, 256), cutTensors + ": its header calls for …"},
      {"2^20 encoder layers", setField(4, 1 << 20), "The model header's encoder layers is 1048576, which no Parakeet model has."},
      {"a second prediction layer", setField(12, 2),
       "The model lacks its tensor decoder.prediction.dec_rnn.lstm.weight_ih_l1, which its header calls for."},
      {"vocabulary 2^20", setField(0, 1 << 20), "The model's vocabulary has 32 pieces where its header says 1048576."},
      {"audio context 20,001", setField(1, 20001), "The model header's audio context is 20001, which no Parakeet model has."},
      {"subsampling by 4", setField(8, 4),
       "The model header's subsampling factor is 4; this Parakeet library's encoder subsamples by 8."},
      {"an even kernel", setField(10, 4), "The model header's convolution kernel is 4, which no Parakeet model has."},
      {"an FFT size not a power of two", setField(7, 48), "The model header's FFT size is 48, which no Parakeet model has."},
      {"a larger FFT", setField(7, 128), "The model's mel filter bank is 16 by 33 where 16 by 65 was expected."},
      {"heads that do not divide the width", setField(3, 3),
       "The model header's widths do not divide as a Parakeet model's do."},
      {"other heads of the same width", setField(3, 4),
       "The model's tensor encoder.layers.0.self_attn.pos_bias_u is [8, 2, 1, 1] where its header makes it [4, 4, 1, 1]."},
      {"fewer durations", setField(13, 4), "The model's vocabulary has 4 pieces where its header says 32."},
      {"a duration that runs backwards", [&](QByteArray& b) { writeInt(b, sections.durations, -1); },
       "The model's duration 1 is 4294967295 frames, which no Parakeet model has."},
      {"an empty window", [&](QByteArray& b) { writeInt(b, sections.window, 0); },
       "The model's window has 0 values where its FFT size of 64 allows 1 to 64."},
      // Cut after each section.
      {"cut after the magic", cutAt(4), "The model file is cut short in its header."},
      {"cut in the header", cutAt(30), "The model file is cut short in its header."},
      {"cut after the header", cutAt(sections.filterBank), "The model file is cut short in its mel filter bank."},
      {"cut in the filter bank", cutAt(sections.filterBank + 100), "The model file is cut short in its mel filter bank."},
      {"cut after the filter bank", cutAt(sections.window), "The model file is cut short in its window."},
      {"cut in the durations", cutAt(sections.durations + 2), "The model file is cut short in its durations."},
      {"cut after the durations", cutAt(sections.vocabulary), "The model file is cut short in its vocabulary."},
      {"cut in the vocabulary", cutAt(sections.vocabulary + 9), "The model file is cut short in its vocabulary."},
      {"cut after the vocabulary", cutAt(sections.tensors), "The model file holds no weights."},
      {"cut in the first record", cutAt(sections.tensors + 6), cutTensors + ": its header calls for …"},
      {"cut in the last record", cutAt(last.end - 10), "The model file is cut short in its tensors."},
      // Records that lie.
      {"extents multiplying to 2^64", [&](QByteArray& b) {
         // Four extents of 2^16 multiply to 2^64, which wraps to 0 in 64 bits, so a product taken
         // without an overflow check would look small.
         for (int i = 0; i < 4; ++i) writeInt(b, first.extents + 4 * i, 1 << 16);
       },
       "The model's tensor record 1 claims more values than a Parakeet library can count."},
      {"extents past 32 bits", [&](QByteArray& b) {
         // Two extents of 2^26 already make 2^52 values, which fits in 64 bits but not in a 32-bit
         // count.
         writeInt(b, first.extents, 1 << 26);
         writeInt(b, first.extents + 4, 1 << 26);
       },
       "The model's tensor record 1 claims more values than a Parakeet library can count."},
      {"an extent of zero", [&](QByteArray& b) { writeInt(b, first.extents, 0); },
       "The model's tensor record 1 has an extent of 0."},
      {"five dimensions", setRecordInt(first, 0, 5), "The model's tensor record 1 is malformed."},
      {"an unknown element type", setRecordInt(first, 8, 999), "The model's tensor record 1 is malformed."},
      {"a norm stored in half precision",
       [&](QByteArray& b) { writeInt(b, record("encoder.layers.0.norm_out.bias").start + 8, 1); },
       "The model's tensor encoder.layers.0.norm_out.bias is stored as f16 where its header's weight type makes it f32."},
      {"a tensor the library does not know", [&](QByteArray& b) { b[first.nameAt] = 'X'; },
       "The model holds a tensor Xncoder.pre_encode.conv.0.weight that a Parakeet model of its header does not have."},
      {"a tensor twice", [&](QByteArray& b) { b.append(b.mid(last.start, last.end - last.start)); },
       "The model holds its tensor joint.joint_net.2.bias twice."},
      {"a tensor missing", [&](QByteArray& b) {
         const Record& counter = record("encoder.layers.0.conv.batch_norm.num_batches_tracked");
         // The record is cut out whole, so those after it still parse and the loss shows only as a
         // name that never comes.
         b.remove(counter.start, counter.end - counter.start);
       },
       "The model lacks its tensor encoder.layers.0.conv.batch_norm.num_batches_tracked, which its header calls for."},
      {"a record of another shape", [&](QByteArray& b) {
         const Record& conv = record("encoder.layers.0.conv.depthwise_conv.weight");
         // 1 * 48 equals 3 * 16, so the data's length and the records after it still fit; the
         // shape is the one thing wrong.
         writeInt(b, conv.extents, 1);
         writeInt(b, conv.extents + 4, 48);
       },
       "The model's tensor encoder.layers.0.conv.depthwise_conv.weight is [1, 48, 1, 1] where its header makes it "
       "[3, 16, 1, 1]."},
  };
  cases.insert(cases.end(), more.begin(), more.end());

  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the undamaged bytes each time keeps the offsets worked out for them right when
    // the change runs.
    QByteArray bytes = original;
    c.change(bytes);
    const QString path = write(QString("damaged-%1.bin").arg(index++), bytes);
    const auto matches = [&](const std::string& error) {
      // The ellipsis takes three bytes in UTF-8. An expected text that ends in it is matched as a
      // prefix, which leaves the rest of the message open; rfind from position 0 can match at the
      // start only.
      if (c.error.size() > 3 && c.error.compare(c.error.size() - 3, 3, "…") == 0) {
        return error.rfind(c.error.substr(0, c.error.size() - 3), 0) == 0;
      }
      return error == c.error;
    };
    auto checked = checkParakeetModelFile(path);
    ASSERT_FALSE(checked);
    EXPECT_TRUE(matches(checked.error())) << checked.error();
    auto described = describeParakeetModelFile(path);
    ASSERT_FALSE(described);
    EXPECT_EQ(described.error(), checked.error());
    // The library's own entry refuses with the same reason, so it never sized anything from the file.
    EXPECT_EQ(parakeet_capi_load(path.toUtf8().constData()), nullptr);
    // The load gave no context to ask, so the error is read with null. It must be there before a
    // std::string is made from it, as constructing one from a null pointer is undefined.
    ASSERT_NE(parakeet_capi_last_error(nullptr), nullptr);
    EXPECT_EQ(std::string(parakeet_capi_last_error(nullptr)), checked.error());
  }
}

// Opening a FIFO for reading normally blocks until something opens it for writing. Nothing here
// does, so a reader that opened it plainly would hang this test.
TEST_F(ParakeetModelFileTest, AFifoInTheModelsPlaceIsRefusedWithoutWaitingForAWriter) {
  const QString path = folder->filePath("fifo.bin");
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  auto checked = checkParakeetModelFile(path);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), "The model file is not a regular file.");
  EXPECT_EQ(parakeet_capi_load(path.toUtf8().constData()), nullptr);
}

// Random damage with a fixed seed, bounded in count: whatever the reader accepts the library loads
// without ending the process, and whatever it refuses it refuses with a reason. Most changes land
// in the file's structure (header, sections, record headers), where a lie sizes something.
TEST_F(ParakeetModelFileTest, RandomDamageIsRefusedOrLoadsAndNeverEndsTheProcess) {
  // The seed fixes the sequence of numbers, so the index in the trace leads back to the same
  // mutant when the same build runs again.
  std::mt19937 random(20261228);
  // Values that upset sizes in different ways: zero and negatives, small counts that are plausible
  // but wrong, and powers of two whose products leave 32 bits, such as 2^16 * 2^16 = 2^32.
  const std::vector<int32_t> telling = {0, -1, 1, 2, 3, 7, 8, 255, 1 << 16, 1 << 20, 1 << 26, kHuge,
                                        std::numeric_limits<int32_t>::min()};
  const int structure = records.back().nameAt;  // the data of the last record is the bulk of the file
  const auto offset = [&](int size, bool inStructure) {
    // The modulus is kept at one or more. The smaller of size and structure is taken because
    // earlier changes may have cut the mutant shorter than the original's structure.
    return static_cast<int>(random() % static_cast<uint32_t>(std::max(1, inStructure ? std::min(size, structure) : size)));
  };
  int accepted = 0;
  constexpr int kMutants = 1500;
  for (int i = 0; i < kMutants; ++i) {
    QByteArray bytes = original;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes && !bytes.isEmpty(); ++c) {
      const bool inStructure = random() % 4 != 0;
      switch (random() % 5) {
        case 0:
          bytes[offset(static_cast<int>(bytes.size()), inStructure)] ^= static_cast<char>(1u << (random() % 8));
          break;
        case 1: {
          // Rounding down to a multiple of four lands on whole header fields: 30 becomes 28, the
          // place of the weight type.
          const int at = offset(static_cast<int>(bytes.size()) - 4, inStructure) & ~3;
          writeInt(bytes, at, telling[random() % telling.size()]);
          break;
        }
        case 2:
          bytes.truncate(offset(static_cast<int>(bytes.size()), inStructure));
          break;
        case 3: {
          const int at = offset(static_cast<int>(bytes.size()), inStructure);
          // Copies up to 64 bytes of the file to another place, which shifts everything behind it
          // out of step with the sizes stated earlier. mid() stops at the end of the array when
          // the length runs past it.
          bytes.insert(at, bytes.mid(offset(static_cast<int>(bytes.size()), true), 1 + static_cast<int>(random() % 64)));
          break;
        }
        default: {
          const int at = offset(static_cast<int>(bytes.size()), inStructure);
          bytes.remove(at, 1 + static_cast<int>(random() % 64));
          break;
        }
      }
    }
    SCOPED_TRACE(i);
    const QString path = write(QStringLiteral("mutant.bin"), bytes);
    auto checked = checkParakeetModelFile(path);
    if (!checked) {
      EXPECT_FALSE(checked.error().empty());
      continue;
    }
    ++accepted;
    parakeet_capi_context* context = parakeet_capi_load(path.toUtf8().constData());
    if (!context) {
      EXPECT_NE(parakeet_capi_last_error(nullptr), nullptr);
      continue;
    }
    const std::vector<float> samples(16000, 0.01f);
    // One second of sound at 16000 samples a second. The text is not compared, as damaged weights
    // may give any; what counts is that the call returns.
    char* text = parakeet_capi_transcribe_pcm(context, samples.data(), static_cast<int32_t>(samples.size()), 16000, 0);
    parakeet_capi_free_string(text);
    parakeet_capi_free(context);
  }
  // Changes to the weights' data (and equal rewrites) pass, the rest is refused.
  EXPECT_GT(accepted, 0);
  // An accepted count of 0 would mean the library was not tried once, and one of 1500 that the
  // reader refused nothing.
  EXPECT_LT(accepted, kMutants);
}

}  // namespace
}  // namespace pellumar
