// The CPU decoders' weight files and arithmetic: sizes, digests, an LSTM step against a plain
// loop, and the RNN-T joint's decision rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/parakeetruntime/decoding/RnntDecoder.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"
#include "pellumar/testing/fixtures/TinyParakeetDecoderWeights.h"
#include "support/FailureText.h"

namespace pellumar::parakeetruntime {
namespace cpudecoderstest {

using testsupport::messageOf;
using Tensors = std::vector<std::pair<std::string, std::vector<float>>>;

// Random weights for a layout, small enough that every gate stays in tanh's and σ's working range.
Tensors randomWeights(const DecoderLayout& layout, uint32_t seed) {
  // One generator runs through the whole layout, so a seed and a layout together fix all the
  // values. Reordering the layout changes the numbers each tensor receives.
  std::mt19937 random(seed);
  std::normal_distribution<float> normal(0.0f, 0.05f);
  Tensors tensors;
  for (const auto& [name, shape] : layout) {
    size_t count = 1;
    for (const int64_t d : shape) count *= static_cast<size_t>(d);
    std::vector<float> values(count);
    for (float& v : values) v = normal(random);
    tensors.emplace_back(name.toStdString(), std::move(values));
  }
  return tensors;
}

// Linear search that returns a reference into the given list, so the list must outlive the result.
// An unknown name yields an empty vector, while the reference loops below index without bounds
// checks, so names must match the layout's spelling exactly.
const std::vector<float>& tensor(const Tensors& tensors, const std::string& name) {
  for (const auto& [n, values] : tensors) {
    if (n == name) return values;
  }
  static const std::vector<float> none;
  return none;
}

// One LSTM layer in double precision, gates in the order i, f, g, o.
void referenceCell(const std::vector<float>& wih, const std::vector<float>& whh, const std::vector<float>& bih,
                   const std::vector<float>& bhh, const std::vector<double>& x, std::vector<double>& h,
                   std::vector<double>& c) {
  const auto sigmoid = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
  // 2560 is four gates of 640 rows each. The sums for all rows are finished before h and c are
  // touched, because each row reads the whole previous h; updating h inside this loop would feed
  // new values into later rows.
  std::vector<double> gates(2560);
  for (size_t r = 0; r < 2560; ++r) {
    double sum = static_cast<double>(bih[r]) + bhh[r];
    // Both matrices are row-major with 640 columns, so row r starts at r * 640. Widening each
    // factor before multiplying keeps float rounding out of the reference.
    for (size_t k = 0; k < 640; ++k) sum += static_cast<double>(wih[r * 640 + k]) * x[k] + static_cast<double>(whh[r * 640 + k]) * h[k];
    gates[r] = sum;
  }
  for (size_t k = 0; k < 640; ++k) {
    // With the order i, f, g, o, the offsets are 0 for the input gate, 640 for the forget gate,
    // 1280 for the candidate and 1920 for the output gate. c[k] must be updated before h[k], which
    // reads the new cell value.
    c[k] = sigmoid(gates[640 + k]) * c[k] + sigmoid(gates[k]) * std::tanh(gates[1280 + k]);
    h[k] = sigmoid(gates[1920 + k]) * std::tanh(c[k]);
  }
}

// Computes y = Wx + b with the shape taken from the arguments: one row per bias entry and one
// column per input value, row-major. The same function therefore serves the square predictor
// projection and the output layer.
std::vector<double> referenceLinear(const std::vector<float>& w, const std::vector<float>& b, const std::vector<double>& x) {
  std::vector<double> y(b.size());
  for (size_t r = 0; r < b.size(); ++r) {
    double sum = b[r];
    for (size_t k = 0; k < x.size(); ++k) sum += static_cast<double>(w[r * x.size() + k]) * x[k];
    y[r] = sum;
  }
  return y;
}

// Copies one 640-wide embedding row, widened to double; index 2 takes elements 1280 to 1919. The
// index must lie within the table.
std::vector<double> row(const std::vector<float>& table, int index) {
  return std::vector<double>(table.begin() + index * 640, table.begin() + (index + 1) * 640);
}

// A length mismatch returns from this helper before the loop can index past the shorter array, but
// the calling test carries on. Only the largest absolute difference is checked, so a bad tensor
// gives one failure instead of hundreds. The bound leaves room for single-precision rounding
// against the double reference.
void expectNear(std::span<const float> actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  double worst = 0;
  for (size_t i = 0; i < expected.size(); ++i) worst = std::max(worst, std::fabs(actual[i] - expected[i]));
  EXPECT_LT(worst, 1e-5) << what;
}

// Truncating first drops any earlier content, so the same path can be rewritten at a smaller or
// larger size. The file closes when it goes out of scope, before the caller loads it.
bool writeSized(const QString& path, qint64 bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(bytes);
}

TEST(CpuDecoderWeights, FilesOfTheCataloguedShapesLoadAndOneByteEitherWayIsRefusedNamingBothCounts) {
  QTemporaryDir dir;
  struct Case {
    const char* label;
    qint64 exact;
    // Gives both decoders one signature despite their different load arguments. An error means the
    // file was refused; a value of false means it loaded but the logits buffer has the wrong
    // length.
    std::function<Expected<bool, ParakeetFailure>(const QString&)> load;
  };
  const std::vector<Case> cases = {
      {"TdtDecoder.bin", 20033560,
       [](const QString& path) -> Expected<bool, ParakeetFailure> {
         // The TDT decoder has 1030 outputs for 1025 tokens, so its logits buffer is longer than
         // its embedding table. Without a digest, a file with no real weights in it can still
         // load.
         auto d = TdtDecoder::load(path, 1025, 1030, std::nullopt);
         if (!d) return unexpected(d.error());
         return d.value()->logits().size() == 1030;
       }},
      {"RnntDecoder.bin", 35772420,
       [](const QString& path) -> Expected<bool, ParakeetFailure> {
         auto d = RnntDecoder::load(path, 1025);
         if (!d) return unexpected(d.error());
         return d.value()->logits().size() == 1025;
       }},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.label);
    ASSERT_TRUE(writeSized(path, c.exact));
    auto loaded = c.load(path);
    ASSERT_TRUE(loaded) << c.label << ": " << messageOf(loaded.error()).toStdString();
    EXPECT_TRUE(loaded.value());
    // A file one byte short and one byte long must both fail, so a loader that only checks for
    // enough bytes would not pass.
    for (const qint64 size : {c.exact - 1, c.exact + 1}) {
      ASSERT_TRUE(writeSized(path, size));
      auto refused = c.load(path);
      ASSERT_FALSE(refused) << c.label << " of " << size;
      EXPECT_EQ(messageOf(refused.error()),
                QString("%1 has %2 bytes; expected %3").arg(c.label).arg(size).arg(c.exact));
    }
  }
  // Each token costs 640 embedding floats plus 641 in the output layer (640 weights and a bias),
  // hence 1281. The constant is two LSTM layers of 3281920, the predictor projection of 410240 and
  // the encoder projection of 656000, together 7630080.
  EXPECT_EQ(floatCount(RnntDecoder::layout(1025)) * 4, 4 * (1281 * 1025 + 7630080));
  // Tokens and outputs are counted apart here: 640 floats per embedded token and 641 per output.
  // The constant is one LSTM layer, 2 * 2560 * 640 weights plus 2 * 2560 biases, and the 640 by
  // 640 predictor projection with its bias: 3281920 + 410240 = 3692160.
  EXPECT_EQ(floatCount(TdtDecoder::layout(1025, 1030)) * 4, 4 * (640 * 1025 + 641 * 1030 + 3692160));
}

TEST(CpuDecoderWeights, TheDigestIsComparedExactlyAfterTheSizeAndOnlyWhenGiven) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tdt.bin");
  ASSERT_TRUE(testing::writeFlatDecoderWeights(path, randomWeights(TdtDecoder::layout(5, 8), 3)));
  const QString digest = FileDigest::sha256Hex(path).valueOr(QString());
  // Stops the test if hashing failed, since the comparisons below would then prove nothing about a
  // real digest.
  ASSERT_EQ(digest.size(), 64);
  EXPECT_TRUE(TdtDecoder::load(path, 5, 8, digest));
  EXPECT_TRUE(TdtDecoder::load(path, 5, 8, std::nullopt));
  // The same digest in capitals must fail: the comparison is by character, not by the value of the
  // hex digits.
  auto upper = TdtDecoder::load(path, 5, 8, digest.toUpper());
  ASSERT_FALSE(upper);
  // The message carries the fixed name TdtDecoder.bin even though the file on disk is tdt.bin.
  EXPECT_EQ(messageOf(upper.error()), "TdtDecoder.bin SHA-256 mismatch");

  QFile file(path);
  // ReadWrite keeps the existing content, where WriteOnly alone would truncate it. Overwriting a
  // byte in the middle leaves the length as it was, so the size check passes and only the digest
  // can refuse the file.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek(1000));
  ASSERT_TRUE(file.putChar('\x7f'));
  file.close();
  auto changed = TdtDecoder::load(path, 5, 8, digest);
  ASSERT_FALSE(changed);
  EXPECT_EQ(messageOf(changed.error()), "TdtDecoder.bin SHA-256 mismatch");
  // The size is checked before the digest is computed.
  auto wrongShape = TdtDecoder::load(path, 6, 8, digest);
  ASSERT_FALSE(wrongShape);
  EXPECT_TRUE(messageOf(wrongShape.error()).startsWith("TdtDecoder.bin has "));
}

TEST(CpuDecoderWeights, AMissingFileIsPassedOnAsTheFileSystemsError) {
  QTemporaryDir dir;
  auto missing = RnntDecoder::load(dir.filePath("absent.bin"), 1025);
  ASSERT_FALSE(missing);
  // The variant must be checked before std::get below, which throws if it holds another
  // alternative.
  ASSERT_TRUE(std::holds_alternative<FileSystemError>(missing.error()));
  EXPECT_EQ(std::get<FileSystemError>(missing.error()).kind, FileSystemError::Kind::notFound);
}

TEST(TdtDecoder, AStepAndAJointMatchAPlainLoop) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tdt.bin");
  const Tensors weights = randomWeights(TdtDecoder::layout(7, 12), 11);
  ASSERT_TRUE(testing::writeFlatDecoderWeights(path, weights));
  auto loaded = TdtDecoder::load(path, 7, 12, std::nullopt);
  ASSERT_TRUE(loaded);
  TdtDecoder& decoder = *loaded.value();

  std::vector<double> h(640, 0.0), c(640, 0.0);
  decoder.resetState();
  // Token 6 is the last row of the seven-row table, and the repeated 4 shows that feeding the same
  // token again still advances the state. The reference carries h and c across steps too, so an
  // error in one step shows up in the later ones.
  for (const int token : {6, 2, 4, 4}) {
    decoder.step(token);
    referenceCell(tensor(weights, "lstm_w_ih"), tensor(weights, "lstm_w_hh"), tensor(weights, "lstm_b_ih"),
                  tensor(weights, "lstm_b_hh"), row(tensor(weights, "embed"), token), h, c);
    expectNear(decoder.h(), h, "h");
    expectNear(decoder.c(), c, "c");
    expectNear(decoder.pred(), referenceLinear(tensor(weights, "joint_pred_w"), tensor(weights, "joint_pred_b"), h), "pred");
  }
  std::vector<float> projection(640);
  // The values cycle from -0.04 to 0.04 in steps of 0.01 (k = 0 gives -0.04, k = 8 gives 0.04), so
  // the sums with the prediction can fall on either side of zero.
  for (size_t k = 0; k < 640; ++k) projection[k] = static_cast<float>(static_cast<int>(k % 9) - 4) * 0.01f;
  decoder.evaluateJoint(projection.data());
  std::vector<double> joint(640);
  // The joint uses the prediction left by the last step, so it is rebuilt here from the final
  // reference h.
  const std::vector<double> pred = referenceLinear(tensor(weights, "joint_pred_w"), tensor(weights, "joint_pred_b"), h);
  // The joint adds the two projections and clips negative sums to zero before the output layer.
  for (size_t k = 0; k < 640; ++k) joint[k] = std::max(0.0, projection[k] + pred[k]);
  expectNear(decoder.logits(), referenceLinear(tensor(weights, "joint_out_w"), tensor(weights, "joint_out_b"), joint), "logits");
}

TEST(RnntDecoder, AStepThroughBothLayersMatchesAPlainLoop) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rnnt.bin");
  const Tensors weights = randomWeights(RnntDecoder::layout(6), 5);
  ASSERT_TRUE(testing::writeFlatDecoderWeights(path, weights));
  auto loaded = RnntDecoder::load(path, 6);
  ASSERT_TRUE(loaded);
  RnntDecoder& decoder = *loaded.value();
  // There is no resetState call before the first step, so a freshly loaded decoder must already
  // start from zero state.
  std::vector<double> h0(640, 0.0), c0(640, 0.0), h1(640, 0.0), c1(640, 0.0);
  for (const int token : {5, 1, 3}) {
    decoder.step(token);
    referenceCell(tensor(weights, "lstm0_w_ih"), tensor(weights, "lstm0_w_hh"), tensor(weights, "lstm0_b_ih"),
                  tensor(weights, "lstm0_b_hh"), row(tensor(weights, "embed"), token), h0, c0);
    // The second layer's input is the h0 just written by the call above, so the two calls cannot
    // be swapped.
    referenceCell(tensor(weights, "lstm1_w_ih"), tensor(weights, "lstm1_w_hh"), tensor(weights, "lstm1_b_ih"),
                  tensor(weights, "lstm1_b_hh"), h0, h1, c1);
    expectNear(decoder.h0(), h0, "h0");
    expectNear(decoder.c1(), c1, "c1");
    // h1 is compared only through the prediction computed from it.
    expectNear(decoder.pred(), referenceLinear(tensor(weights, "joint_pred_w"), tensor(weights, "joint_pred_b"), h1), "pred");
  }
  decoder.resetState();
  // 2560 is 4 * 640, the room for h and c of both layers. After the three steps above, zeros here
  // can only come from the reset.
  EXPECT_TRUE(std::all_of(decoder.buffer().begin(), decoder.buffer().begin() + 2560, [](float v) { return v == 0; }));
}

// A decoder whose joint output layer is zero, so that the output bias alone sets the logits.
std::unique_ptr<RnntDecoder> biasOnlyDecoder(const QTemporaryDir& dir, std::vector<float> outBias) {
  // The vocabulary size follows from the bias, so the written layout and the load call agree. The
  // last id is the blank.
  const int tokens = static_cast<int>(outBias.size());
  Tensors weights = randomWeights(RnntDecoder::layout(tokens), 9);
  for (auto& [name, values] : weights) {
    if (name == "joint_out_w") std::fill(values.begin(), values.end(), 0.0f);
    if (name == "joint_out_b") values = outBias;
  }
  const QString path = dir.filePath("bias.bin");
  // A null result stands for a failed write or a failed load.
  if (!testing::writeFlatDecoderWeights(path, weights)) return nullptr;
  auto loaded = RnntDecoder::load(path, tokens);
  return loaded ? std::move(loaded.value()) : nullptr;
}

TEST(RnntDecoder, DecisionsFollowTheTieAndConfidenceRules) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    std::vector<float> bias;
    int token;
    float confidence;
    // A tolerance of 1 or more switches the confidence check off for that case.
    float tolerance;
  };
  const std::vector<Case> cases = {
      {"all equal: token 0, nothing known", {1, 1, 1, 1}, 0, 0.0f, 1e-6f},
      {"a tie goes to the lower id", {0, 3, 3, 0}, 1, 0.0f, 1.0f},
      {"the blank wins: confidence exactly 0", {0, 0, 1, 9}, 3, 0.0f, 0.0f},
      {"a certain winner", {0, 200, 0, 0}, 1, 1.0f, 1e-6f},
  };
  // Two frames of 1024 channels. With zero output weights their content cannot reach the logits.
  std::vector<float> encoder(1024 * 2, 0.5f);
  for (const Case& c : cases) {
    auto decoder = biasOnlyDecoder(dir, c.bias);
    ASSERT_NE(decoder, nullptr);
    decoder->project(encoder.data(), 2, 2);
    decoder->step(static_cast<int>(c.bias.size()) - 1);
    const RnntDecoder::Decision decision = decoder->decide(1);
    EXPECT_EQ(decision.token, c.token) << c.what;
    if (c.tolerance < 1.0f) {
      EXPECT_NEAR(decision.confidence, c.confidence, c.tolerance) << c.what;
    }
  }
  auto tied = biasOnlyDecoder(dir, {0, 3, 3, 0});
  tied->project(encoder.data(), 2, 2);
  const RnntDecoder::Decision decision = tied->decide(0);
  // Softmax of {0, 3, 3, 0} gives each winner about 20.09 / 42.17 = 0.476, so the confidence must
  // stay below one half yet above the zero of a fully flat output.
  EXPECT_GT(decision.confidence, 0.0f);
  EXPECT_LT(decision.confidence, 0.5f) << "two equal winners share the probability";
}

TEST(RnntDecoder, ProjectAddsTheBiasToValidFramesOnlyAndReallocatesOnlyForANewCapacity) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rnnt.bin");
  Tensors weights = randomWeights(RnntDecoder::layout(4), 2);
  for (auto& [name, values] : weights) {
    // With all-zero encoder input the matrix product vanishes, so a projected value is exactly the
    // bias where it was added and exactly zero elsewhere.
    if (name == "joint_enc_b") std::fill(values.begin(), values.end(), 0.25f);
  }
  ASSERT_TRUE(testing::writeFlatDecoderWeights(path, weights));
  auto decoder = RnntDecoder::load(path, 4);
  ASSERT_TRUE(decoder);
  // Sized for the largest capacity used below, seven frames.
  std::vector<float> zeros(1024 * 7, 0.0f);
  decoder.value()->project(zeros.data(), 3, 5);
  const auto projected = decoder.value()->projected();
  ASSERT_EQ(projected.size(), 640u * 5u);
  // The array is stored channel by channel: channel k at frame f sits at k * 5 + f. Checking the
  // first and the last channel catches a wrong stride; the last one reads index 639 * 5 + 2 =
  // 3197.
  for (const size_t k : {size_t{0}, size_t{639}}) {
    EXPECT_EQ(projected[k * 5 + 2], 0.25f) << "a valid frame";
    EXPECT_EQ(projected[k * 5 + 3], 0.0f) << "past the valid frames: the bare product";
  }
  const float* before = decoder.value()->projected().data();
  decoder.value()->project(zeros.data(), 5, 5);
  EXPECT_EQ(decoder.value()->projected().data(), before) << "the same capacity reuses the array";
  // Fewer valid frames but a larger capacity: the stride follows the capacity, 7, not the valid
  // count.
  decoder.value()->project(zeros.data(), 1, 7);
  EXPECT_EQ(decoder.value()->frameStride(), 7);
  EXPECT_EQ(decoder.value()->projected().size(), 640u * 7u);
  // Index 6 is channel 0 at frame 6, past the single valid frame.
  EXPECT_EQ(decoder.value()->projected()[6], 0.0f);
}

}  // namespace cpudecoderstest
}  // namespace pellumar::parakeetruntime
