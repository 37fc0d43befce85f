// The 0.6B TDT model's prediction network and joint on the CPU, checked against the library: a
// greedy decode through them over the library's encoder frames writes the library's own tokens on
// its frames.
#include "pellumar/parakeetruntime/decoding/TdtTwoLayerBeamNetworks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "folder/GeneratedFolders.h"
#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/decoding/V3GreedyDecoding.h"
#include "pellumar/parakeetruntime/encoder/ParakeetV3Windows.h"
#include "pellumar/parakeetruntime/folder/ParakeetModel.h"
#include "support/FailureText.h"
#include "support/Noise.h"

namespace pellumar::parakeetruntime {
namespace tdttwolayertest {

// The networks as a greedy decoder's joint: every token feeds a prediction from the state before.
class NetworksAsJoint final : public TransducerJoint {
 public:
  // The adapter keeps a reference, so the networks must outlive it, and they must hold a window's
  // projected frames before logits are asked for.
  explicit NetworksAsJoint(BeamNetworks& networks) : networks_(networks) {}
  // Feeding the blank id 8192 from the initial state fills output_, so the first call of logits
  // already has a prediction to join with.
  void start() override {
    state_ = networks_.initialState();
    feed(8192);
  }
  void feed(int token) override {
    // The new state goes into a separate object because predict still reads the old one; the move
    // then replaces it for the next token.
    PredictorState next;
    networks_.predict(token, state_, output_, next);
    state_ = std::move(next);
  }
  // The frame may change while output_ stays as it is: after a blank nothing is fed, and the next
  // frame is joined with the same prediction.
  std::span<const float> logits(int frame) override { return networks_.jointLogits(frame, output_); }

 private:
  BeamNetworks& networks_;
  PredictorState state_;
  std::vector<float> output_;
};

TEST(TdtTwoLayerBeamNetworks, AGreedyDecodeThroughThemWritesTheLibrarysTokens) {
  testing::TinyParakeetShape shape = testing::tinyV3Shape();
  shape.halfPrecision = false;  // the CPU arithmetic is single precision throughout
  const auto& model = testsupport::generatedModel("ggml-tiny-v3-f32.bin", shape);
  ASSERT_FALSE(model.sha256.isEmpty());
  QTemporaryDir dir;
  ASSERT_TRUE(DecoderWeights::write(model.path, DecoderWeights::Kind::tdtTwoLayers, dir.path()));
  // The blank is id 8192, so there are 8193 token classes; the five durations bring the joint's
  // outputs to 8198. The encoder features have 1024 channels.
  auto networks = TdtTwoLayerBeamNetworks::load(QDir(dir.path()).filePath(DecoderWeights::tdtTwoLayerDecoderFile), 8193, 8198, 1024);
  ASSERT_TRUE(networks) << testsupport::messageOf(networks.error()).toStdString();
  auto encoder = ParakeetEncoderModel::load(model.path);
  ASSERT_TRUE(encoder);
  auto library = ParakeetModel::load(model.path);
  ASSERT_TRUE(library);
  std::vector<QString> pieces;
  // The decoders take their pieces as QString, while the generated model lists them as
  // std::string.
  for (const auto& piece : testing::tinyParakeetPieces(shape)) pieces.push_back(QString::fromStdString(piece));

  // Two empty token lists would also compare equal, so the library's tokens are counted and the
  // total is checked after the loop.
  int compared = 0;
  // Whole windows, so that the window's encoding and the library's see the same samples.
  ParakeetV3Windows windows(encoder.value(), std::vector<ParakeetTdtV3::Window>{{80000, QStringLiteral("w5")}}, true);
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    // Each seed gives 80000 samples, exactly the length of the configured window, so no padding
    // enters the comparison.
    const std::vector<float> audio = testsupport::noise(80000, seed);
    auto encoded = windows.encode(audio, 80000, [] { return Status<ParakeetFailure>(Done{}); });
    ASSERT_TRUE(encoded) << testsupport::messageOf(encoded.error()).toStdString();
    // This has to come before the decode: jointLogits is given a frame number only and relies on
    // the frames projected here. It is repeated for each seed, otherwise the joint would go on
    // reading the previous window.
    networks.value()->project(*encoded.value().features, static_cast<int>(encoded.value().frames));
    NetworksAsJoint joint(*networks.value());
    // The limit of 10 tokens a frame and the durations 0 to 4 shape the token sequence. The empty
    // list of marks affects the text alone, which is not compared.
    auto ours = V3GreedyDecoding::decode(joint, static_cast<int>(encoded.value().frames), {8192, {0, 1, 2, 3, 4}, 10}, {pieces, {}},
                                         [] { return Status<ParakeetFailure>(Done{}); });
    ASSERT_TRUE(ours);
    auto theirs = library.value()->decodeWindow(audio, pieces);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(ours.value().tokenIDs, theirs.value().result.tokenIDs) << "seed " << seed;
    // Equal ids could still sit on different frames, so the emission frames are compared on their
    // own.
    EXPECT_EQ(ours.value().emissionFrames, theirs.value().result.emissionFrames) << "seed " << seed;
    compared += static_cast<int>(theirs.value().result.tokenIDs.size());
  }
  EXPECT_GT(compared, 50);
}

// The layer count is checked while the weights are written: asking for the two-layer kind from a
// 110M model ends in an error at that step, before any network is loaded.
TEST(TdtTwoLayerBeamNetworks, AOneLayerModelHasNoTwoLayerWeights) {
  QTemporaryDir dir;
  const auto& model = testsupport::generatedModel("ggml-tiny-110m.bin", testing::tiny110MShape());
  auto written = DecoderWeights::write(model.path, DecoderWeights::Kind::tdtTwoLayers, dir.path());
  ASSERT_FALSE(written);
  EXPECT_EQ(testsupport::messageOf(written.error()), QStringLiteral("Unexpected decoder tensors in the model file"));
}

}  // namespace tdttwolayertest
}  // namespace pellumar::parakeetruntime
