#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"

namespace pellumar {
namespace transcribernnttest {

constexpr int kRate = 16000;
constexpr int64_t kMillisecondsPerEncoderFrame = 80;  // 8 mel frames of 10 ms
const std::string kWordStart = "\xE2\x96\x81";

// What the test needs of a model file in the converter's layout, read here on its own so that
// the expected decode owes nothing to the library.
struct ModelFile {
  int32_t vocabulary = 0;
  int32_t predictionWidth = 0;
  int32_t predictionLayers = 0;
  int32_t maxTokensPerStep = 0;
  std::vector<uint32_t> durations;
  std::vector<std::string> pieces;
  std::map<std::string, std::vector<float>> tensors;  // f32 only, in the checkpoint's row-major order
};

class Reader {
 public:
  explicit Reader(QByteArray bytes) : bytes_(std::move(bytes)) {}
  bool atEnd() const { return at_ >= bytes_.size(); }
  template <typename T>
  T read() {
    T value{};
    if (at_ + static_cast<qsizetype>(sizeof value) > bytes_.size()) {
      failed_ = true;
      return value;
    }
    std::memcpy(&value, bytes_.constData() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string text(int32_t size) {
    if (size < 0 || at_ + size > bytes_.size()) {
      failed_ = true;
      return {};
    }
    std::string value(bytes_.constData() + at_, static_cast<size_t>(size));
    at_ += size;
    return value;
  }
  bool failed() const { return failed_; }

 private:
  QByteArray bytes_;
  qsizetype at_ = 0;
  bool failed_ = false;
};

std::optional<ModelFile> readModel(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  Reader in(file.readAll());
  ModelFile model;
  if (in.read<uint32_t>() != 0x67676d6c) return std::nullopt;
  int32_t header[15];
  for (int32_t& field : header) field = in.read<int32_t>();
  model.vocabulary = header[0];
  if (header[6] != 0) return std::nullopt;  // this reader takes f32 files only
  model.predictionWidth = header[11];
  model.predictionLayers = header[12];
  model.maxTokensPerStep = header[14];
  const int32_t mels = in.read<int32_t>();
  const int32_t bins = in.read<int32_t>();
  for (int32_t i = 0; i < mels * bins; ++i) in.read<float>();
  const int32_t window = in.read<int32_t>();
  for (int32_t i = 0; i < window; ++i) in.read<float>();
  for (int32_t i = 0; i < header[13]; ++i) model.durations.push_back(in.read<uint32_t>());
  const int32_t pieces = in.read<int32_t>();
  for (int32_t i = 0; i < pieces; ++i) model.pieces.push_back(in.text(in.read<int32_t>()));
  while (!in.atEnd() && !in.failed()) {
    const int32_t dimensions = in.read<int32_t>();
    const int32_t nameSize = in.read<int32_t>();
    if (in.read<int32_t>() != 0) return std::nullopt;
    size_t count = 1;
    for (int32_t i = 0; i < dimensions; ++i) count *= static_cast<size_t>(in.read<int32_t>());
    const std::string name = in.text(nameSize);
    std::vector<float> values(count);
    for (float& value : values) value = in.read<float>();
    model.tensors[name] = std::move(values);
  }
  if (in.failed()) return std::nullopt;
  return model;
}

// out = W x + b, W stored [rows][columns] as the checkpoint has it.
std::vector<double> affine(const std::vector<float>& w, const std::vector<float>* b, const std::vector<double>& x,
                           size_t rows) {
  std::vector<double> out(rows, 0.0);
  for (size_t r = 0; r < rows; ++r) {
    double sum = b ? (*b)[r] : 0.0;
    for (size_t c = 0; c < x.size(); ++c) sum += static_cast<double>(w[r * x.size() + c]) * x[c];
    out[r] = sum;
  }
  return out;
}

double sigmoid(double v) { return 1.0 / (1.0 + std::exp(-v)); }

struct Emitted {
  int32_t piece;
  int32_t frame;
};

struct Reference {
  std::vector<Emitted> pieces;
  int32_t blankFrame = -1;  // the frame the first blank was chosen on
  double leastMargin = 1e9;  // the closest call between the best and second-best output
};

// RNN-T greedy decoding on a joint that does not hear the encoder: the prediction network starts
// from the blank, each frame picks the best of the pieces and the blank; a blank moves one frame
// on, a piece is written on the frame, fed back, and the frame is kept, at most `maxTokensPerStep`
// pieces on one frame. After a blank nothing changes the prediction any more, so the first blank
// ends what is written.
Reference rnntGreedy(const ModelFile& m, int32_t frameLimit) {
  const auto h = static_cast<size_t>(m.predictionWidth);
  const auto& embed = m.tensors.at("decoder.prediction.embed.weight");
  std::vector<std::vector<double>> hidden(static_cast<size_t>(m.predictionLayers), std::vector<double>(h, 0.0));
  std::vector<std::vector<double>> cell = hidden;
  const auto predict = [&](int32_t piece) {
    std::vector<double> x(embed.begin() + static_cast<long>(piece * h), embed.begin() + static_cast<long>((piece + 1) * h));
    for (int32_t l = 0; l < m.predictionLayers; ++l) {
      const std::string layer = std::to_string(l);
      const auto& lstm = "decoder.prediction.dec_rnn.lstm.";
      const auto input = affine(m.tensors.at(lstm + std::string("weight_ih_l") + layer), nullptr, x, 4 * h);
      const auto recurrent = affine(m.tensors.at(lstm + std::string("weight_hh_l") + layer),
                                    &m.tensors.at(lstm + std::string("bias_h_l") + layer), hidden[l], 4 * h);
      // The converter's gate order: input, forget, output, cell.
      for (size_t j = 0; j < h; ++j) {
        const double in = sigmoid(input[j] + recurrent[j]);
        const double forget = sigmoid(input[h + j] + recurrent[h + j]);
        const double out = sigmoid(input[2 * h + j] + recurrent[2 * h + j]);
        const double candidate = std::tanh(input[3 * h + j] + recurrent[3 * h + j]);
        cell[l][j] = forget * cell[l][j] + in * candidate;
        hidden[l][j] = out * std::tanh(cell[l][j]);
      }
      x = hidden[l];
    }
    return affine(m.tensors.at("joint.pred.weight"), &m.tensors.at("joint.pred.bias"), x, h);
  };
  const auto& encoderBias = m.tensors.at("joint.enc.bias");
  const size_t outputs = static_cast<size_t>(m.vocabulary) + 1 + m.durations.size();
  const int32_t blank = m.vocabulary;

  Reference reference;
  std::vector<double> prediction = predict(blank);
  int32_t written = 0;
  for (int32_t t = 0; t < frameLimit;) {
    std::vector<double> joint(h);
    for (size_t j = 0; j < h; ++j) joint[j] = std::max(0.0, prediction[j] + encoderBias[j]);
    const auto logits = affine(m.tensors.at("joint.joint_net.2.weight"), &m.tensors.at("joint.joint_net.2.bias"),
                               joint, outputs);
    std::vector<double> choices(logits.begin(), logits.begin() + blank + 1);
    const auto best = std::max_element(choices.begin(), choices.end()) - choices.begin();
    double second = -1e300;
    for (long i = 0; i <= blank; ++i) {
      if (i != best) second = std::max(second, choices[static_cast<size_t>(i)]);
    }
    reference.leastMargin = std::min(reference.leastMargin, choices[static_cast<size_t>(best)] - second);
    if (best == blank) {
      reference.blankFrame = t;
      break;
    }
    reference.pieces.push_back({static_cast<int32_t>(best), t});
    prediction = predict(static_cast<int32_t>(best));
    if (++written >= m.maxTokensPerStep) {
      ++t;
      written = 0;
    }
  }
  return reference;
}

struct Word {
  std::string text;
  int64_t startMs;
  int64_t endMs;
  bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Word& word) {
  return out << '"' << word.text << "\" " << word.startMs << "-" << word.endMs;
}

// Pieces into words the way SentencePiece marks them: "▁" begins a word and is not written.
std::vector<Word> wordsOf(const ModelFile& m, const std::vector<Emitted>& pieces) {
  std::vector<Word> words;
  for (const auto& emitted : pieces) {
    std::string piece = m.pieces[static_cast<size_t>(emitted.piece)];
    const bool starts = piece.rfind(kWordStart, 0) == 0;
    if (starts) piece.erase(0, kWordStart.size());
    const int64_t at = emitted.frame * kMillisecondsPerEncoderFrame;
    if (starts || words.empty()) words.push_back({{}, at, at});
    words.back().text += piece;
    words.back().endMs = std::max(words.back().endMs, at);
  }
  return words;
}

std::vector<float> tone(double seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate));
  }
  return samples;
}

class TranscribeRnntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    transcribe_log_set(nullptr, nullptr);
    ASSERT_EQ(transcribe_init_backends_default(), TRANSCRIBE_STATUS_OK);
  }
  void TearDown() override {
    transcribe_session_free(session);
    transcribe_model_free(model);
  }
  void open(const testing::TinyParakeetShape& shape) {
    path = dir.filePath("rnnt.bin");
    ASSERT_TRUE(testing::writeTinyParakeetModel(path, shape));
    ASSERT_EQ(transcribe_model_load_file(path.toUtf8().constData(), nullptr, &model), TRANSCRIBE_STATUS_OK);
    ASSERT_EQ(transcribe_session_init(model, nullptr, &session), TRANSCRIBE_STATUS_OK);
  }
  std::vector<Word> run(const std::vector<float>& samples) {
    transcribe_run_params params{};
    transcribe_run_params_init(&params);
    const transcribe_status status = transcribe_run(session, samples.data(), static_cast<int32_t>(samples.size()), &params);
    EXPECT_TRUE(status == TRANSCRIBE_STATUS_OK || status == TRANSCRIBE_STATUS_NO_SPEECH) << status;
    std::vector<Word> words;
    for (int32_t i = 0; i < transcribe_n_words(session); ++i) {
      transcribe_word word{};
      transcribe_word_init(&word);
      EXPECT_EQ(transcribe_get_word(session, i, &word), TRANSCRIBE_STATUS_OK);
      words.push_back({word.text ? word.text : "", word.start_ms, word.end_ms});
    }
    return words;
  }

  QTemporaryDir dir;
  QString path;
  transcribe_model* model = nullptr;
  transcribe_session* session = nullptr;
};

testing::TinyParakeetShape deafRnnt(int32_t maxTokensPerStep, uint32_t seed) {
  testing::TinyParakeetShape shape;
  shape.oneDuration = true;
  shape.jointHearsAudio = false;
  shape.maxTokensPerStep = maxTokensPerStep;
  shape.seed = seed;
  return shape;
}

TEST_F(TranscribeRnntTest, TheFileHasOneDurationOfZeroWithAZeroRow) {
  open(deafRnnt(3, 1));
  const auto file = readModel(path);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->durations, std::vector<uint32_t>{0});
  const auto& output = file->tensors.at("joint.joint_net.2.weight");
  const auto h = static_cast<size_t>(file->predictionWidth);
  ASSERT_EQ(output.size(), (static_cast<size_t>(file->vocabulary) + 2) * h);
  const auto durationRow = std::vector<float>(output.end() - static_cast<long>(h), output.end());
  EXPECT_EQ(durationRow, std::vector<float>(h, 0.0f));
  EXPECT_EQ(file->tensors.at("joint.joint_net.2.bias").back(), 0.0f);
}

struct GreedyCase {
  int32_t maxTokensPerStep;
  uint32_t seed;
  int32_t blankFrame;  // where the expected decode meets its blank
  size_t pieces;       // how many pieces it writes before
};

class TranscribeRnntGreedyTest : public TranscribeRnntTest, public ::testing::WithParamInterface<GreedyCase> {};

// The library decodes the one-duration file exactly as RNN-T greedy: the same pieces on the same
// frames, several on one frame up to the model's limit, and nothing after the blank.
TEST_P(TranscribeRnntGreedyTest, DecodesAsRnntGreedyWorkedOutFromTheWeights) {
  const GreedyCase c = GetParam();
  open(deafRnnt(c.maxTokensPerStep, c.seed));
  const auto file = readModel(path);
  ASSERT_TRUE(file.has_value());
  const auto samples = tone(2.0);  // 25 encoder frames
  const Reference reference = rnntGreedy(*file, 25);
  ASSERT_GT(reference.leastMargin, 1e-4) << "too close a call to compare with the library's rounding";
  ASSERT_EQ(reference.blankFrame, c.blankFrame) << "the case is the one it names";
  ASSERT_EQ(reference.pieces.size(), c.pieces);
  for (const auto& emitted : reference.pieces) ASSERT_GE(emitted.piece, 3) << "no control piece in the case";

  EXPECT_EQ(run(samples), wordsOf(*file, reference.pieces));
}

// One piece a frame at the limit of one, over two frames; two pieces filling frame 0 to the limit
// of two, the blank on the next; the same two pieces under a limit of three, the blank on frame 0.
INSTANTIATE_TEST_SUITE_P(Cases, TranscribeRnntGreedyTest,
                         ::testing::Values(GreedyCase{1, 7, 2, 2}, GreedyCase{2, 30, 1, 2}, GreedyCase{3, 30, 0, 2}));

TEST_F(TranscribeRnntTest, AModelThatHearsTheAudioWritesWordsAlongIt) {
  testing::TinyParakeetShape shape;
  shape.oneDuration = true;
  open(shape);
  const auto words = run(tone(3.0));
  ASSERT_FALSE(words.empty());
  EXPECT_GT(words.back().startMs, 1000) << "pieces past the first second";
}

}  // namespace transcribernnttest
}  // namespace pellumar
