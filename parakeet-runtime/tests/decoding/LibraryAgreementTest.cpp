// Our greedy decoders over the library's own encoder frames against the library's own greedy
// decode of the same audio, on generated models: the same tokens on the same frames.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "pellumar/parakeetruntime/decoding/RnntDecoder.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoderJoint.h"
#include "pellumar/parakeetruntime/decoding/TdtGreedyDecoding.h"
#include "pellumar/parakeetruntime/decoding/V3GreedyDecoding.h"
#include "pellumar/platform/parakeet/ParakeetCapi.h"
#include "pellumar/testing/fixtures/TinyParakeetDecoderWeights.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "support/FailureText.h"

namespace pellumar::parakeetruntime {
namespace libraryagreementtest {

// ids and frames run in parallel, one entry per token, and encoder holds frameCount * width
// floats. When ok is false, the other fields keep their empty defaults.
struct LibraryWindow {
  std::vector<int> ids;
  std::vector<int> frames;
  std::vector<float> encoder;  // frame after frame
  int frameCount = 0;
  int width = 0;
  bool ok = false;
};

// The library's greedy decode of the audio, every token kept, with the encoder output.
LibraryWindow libraryDecode(const QString& modelPath, const std::vector<float>& audio) {
  LibraryWindow window;
  parakeet_capi_context* context = parakeet_capi_load(QFile::encodeName(modelPath).constData());
  if (!context) return window;
  // The output pointers start null because the free calls at the end run whether or not the decode
  // succeeded.
  parakeet_capi_token* tokens = nullptr;
  int32_t tokenCount = 0;
  float* encoder = nullptr;
  int32_t frames = 0;
  int32_t width = 0;
  // A return of 0 means success; only then are the outputs read.
  if (parakeet_capi_decode_window(context, audio.data(), static_cast<int32_t>(audio.size()), &tokens, &tokenCount,
                                  &encoder, &frames, &width) == 0) {
    for (int32_t i = 0; i < tokenCount; ++i) {
      window.ids.push_back(tokens[i].id);
      window.frames.push_back(tokens[i].frame);
    }
    // Copied out before the library's array is freed below. The casts make the product 64-bit on
    // 64-bit platforms instead of an int32_t multiplication.
    window.encoder.assign(encoder, encoder + static_cast<size_t>(frames) * static_cast<size_t>(width));
    window.frameCount = frames;
    window.width = width;
    window.ok = true;
  }
  // Tokens and encoder output are released through the library's own functions, and the context
  // goes last.
  parakeet_capi_free_tokens(tokens);
  parakeet_capi_free_logits(encoder);
  parakeet_capi_free(context);
  return window;
}

// Seeded noise, so a failing seed can be reproduced alone. What is said does not matter, only that
// both decoders work from the same audio.
std::vector<float> noise(uint32_t seed, size_t samples) {
  std::mt19937 random(seed);
  std::normal_distribution<float> normal(0.0f, 0.2f);
  std::vector<float> audio(samples);
  for (float& s : audio) s = normal(random);
  return audio;
}

TEST(LibraryAgreement, GreedyTdtOverTheLibrarysEncoderFramesWritesTheLibrarysTokensOnItsFrames) {
  QTemporaryDir dir;
  // Two empty token lists would compare equal, so the total is counted and must pass a minimum at
  // the end.
  int tokensCompared = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    testing::TinyParakeetShape shape = testing::tiny110MShape();
    shape.seed = seed;
    const QString model = dir.filePath(QString("model-%1.bin").arg(seed));
    const QString weights = dir.filePath(QString("tdt-%1.bin").arg(seed));
    ASSERT_TRUE(testing::writeTinyParakeetModel(model, shape));
    // The decoder weights are taken from the model file just written, so both sides compute with
    // the same parameters and a difference points to the decoding.
    ASSERT_TRUE(testing::writeTdtDecoderWeightsFromModel(model, weights));

    const LibraryWindow library = libraryDecode(model, noise(seed, 16000 * 3));
    ASSERT_TRUE(library.ok) << "seed " << seed;
    // The TDT joint takes frames that are already projected, so the encoder output goes through
    // the model's joint projection first. The RNN-T decoder does this step itself.
    const std::vector<float> projection =
        testing::readTinyJointProjection(model).project(library.encoder, library.frameCount);

    // 1030 outputs are 1025 tokens, with the blank as id 1024, followed by five duration classes.
    auto decoder = TdtDecoder::load(weights, 1025, 1030, std::nullopt);
    ASSERT_TRUE(decoder) << testsupport::messageOf(decoder.error()).toStdString();
    TdtDecoderJoint joint(*decoder.value(), projection);
    // A new carry for each seed, so that no decoding state passes from one model to the next.
    TdtGreedyDecoding::Carry carry;
    // The five durations match the five extra outputs, and the limit on tokens per step comes from
    // the model's shape, so both decoders are held to the same limit on a frame.
    const TdtGreedyDecoding::Tokens ours = TdtGreedyDecoding::decode(
        joint, {1024, {0, 1, 2, 3, 4}, shape.maxTokensPerStep}, {library.frameCount, 0, 0, library.frameCount}, carry);
    EXPECT_EQ(ours.ids, library.ids) << "seed " << seed;
    EXPECT_EQ(ours.frames, library.frames) << "seed " << seed;
    tokensCompared += static_cast<int>(library.ids.size());
    // Removed inside the loop so that twenty models do not pile up in the temporary folder.
    QFile::remove(model);
  }
  EXPECT_GT(tokensCompared, 100) << "the generated models write pieces";
}

TEST(LibraryAgreement, GreedyRnntOnTheCpuDecoderWritesTheLibrarysTokensOnItsFrames) {
  QTemporaryDir dir;
  int tokensCompared = 0;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    testing::TinyParakeetShape shape = testing::tinyUnifiedShape();
    shape.halfPrecision = false;  // the CPU decoder's arithmetic is single precision throughout
    shape.seed = seed;
    const QString model = dir.filePath("unified.bin");
    const QString weights = dir.filePath("rnnt.bin");
    ASSERT_TRUE(testing::writeTinyParakeetModel(model, shape));
    ASSERT_TRUE(testing::writeRnntDecoderWeightsFromModel(model, weights));
    const LibraryWindow library = libraryDecode(model, noise(seed, 16000 * 2));
    ASSERT_TRUE(library.ok);
    // The copy below strides by a fixed 1024, so any other width would read the wrong elements.
    ASSERT_EQ(library.width, 1024);

    // The encoder output channel by channel, as the CPU decoder takes it.
    auto features = ParakeetTensors::alignedOutput({1, 1024, library.frameCount}, ParakeetTensors::DataType::float32);
    ASSERT_TRUE(features);
    for (int f = 0; f < library.frameCount; ++f) {
      for (int k = 0; k < 1024; ++k) {
        // Transposes from frame-major to channel-major. With 25 frames, channel 3 of frame 2 moves
        // from 2 * 1024 + 3 = 2051 to 3 * 25 + 2 = 77.
        features.value().floats()[static_cast<size_t>(k) * static_cast<size_t>(library.frameCount) + static_cast<size_t>(f)] =
            library.encoder[static_cast<size_t>(f) * 1024 + static_cast<size_t>(k)];
      }
    }
    auto decoder = RnntDecoder::load(weights, 1025);
    ASSERT_TRUE(decoder) << testsupport::messageOf(decoder.error()).toStdString();
    // The duration list is empty because this decoder's 1025 outputs are tokens only. The callback
    // reports success each time, so it never ends the decode early.
    auto ours = V3GreedyDecoding::decodeOnCpu(*decoder.value(), features.value(), library.frameCount,
                                              {1024, {}, shape.maxTokensPerStep}, {}, [] { return Status<ParakeetFailure>(Done{}); });
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours.value().tokenIDs, library.ids) << "seed " << seed;
    EXPECT_EQ(ours.value().emissionFrames, library.frames) << "seed " << seed;
    tokensCompared += static_cast<int>(library.ids.size());
  }
  // Only two models run here, so the minimum is far lower than in the TDT test.
  EXPECT_GT(tokensCompared, 5);
}

}  // namespace libraryagreementtest
}  // namespace pellumar::parakeetruntime
