// The accessor our patch adds to the pinned Parakeet library, checked against the library's own
// counts: the runtime's decoders read the encoder frames only through it.
#include <parakeet.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "pellumar/testing/fixtures/TinyParakeetFolder.h"

namespace pellumar::parakeetruntime {
namespace {

// Owns both handles, so that an ASSERT that returns early still frees them. The state was made
// from the model and goes first; a handle that was never set is skipped.
struct Loaded {
  parakeet_context* model = nullptr;
  parakeet_state* state = nullptr;
  ~Loaded() {
    if (state) parakeet_free_state(state);
    if (model) parakeet_free(model);
  }
};

TEST(EncoderOutputAccessor, GivesEveryFrameTheLibraryDecodedAtTheEncodersWidth) {
  QTemporaryDir dir;
  const QString path = dir.filePath("model.bin");
  const testing::TinyParakeetShape shape = testing::tiny110MShape();
  ASSERT_TRUE(testing::writeTinyParakeetModel(path, shape));
  // Silences the library's log. The lambda captures nothing and so converts to the plain function
  // pointer that the C interface takes.
  parakeet_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
  Loaded loaded;
  parakeet_context_params params = parakeet_context_default_params();
  params.use_gpu = false;
  // Loads the model without a state, because the test makes its own and passes it to each call.
  loaded.model = parakeet_init_from_file_with_params_no_state(QFile::encodeName(path).constData(), params);
  ASSERT_NE(loaded.model, nullptr);
  loaded.state = parakeet_init_state(loaded.model);
  ASSERT_NE(loaded.state, nullptr);

  int frames = -7;
  int width = -7;
  EXPECT_EQ(parakeet_get_encoder_output_from_state(loaded.state, nullptr, 0, &frames, &width), -1) << "nothing encoded yet";

  // Both rounds use the same state, so the second also shows that the counts follow the latest
  // audio and not the first.
  for (const int seconds : {2, 3}) {
    std::vector<float> audio(static_cast<size_t>(16000 * seconds));
    for (size_t i = 0; i < audio.size(); ++i) audio[i] = 0.3f * std::sin(static_cast<float>(i) * 0.07f);
    parakeet_full_params full = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
    full.n_threads = 2;
    full.no_context = true;
    ASSERT_EQ(parakeet_full_with_state(loaded.model, loaded.state, full, audio.data(), static_cast<int>(audio.size())), 0);

    // A null buffer of size 0 asks for the counts only, which the caller needs in order to size
    // the real buffer.
    ASSERT_EQ(parakeet_get_encoder_output_from_state(loaded.state, nullptr, 0, &frames, &width), 0);
    EXPECT_EQ(width, shape.audioState);
    // The encoder's subsampling: three stride-2 convolutions over the library's mel frames.
    const int melFrames = parakeet_n_len_from_state(loaded.state);
    // Three halvings that round up equal one division by 8 that rounds up: 201 goes to 101, 51 and
    // 26, and (201 + 7) / 8 is 26.
    EXPECT_EQ(frames, (melFrames + 7) / 8) << seconds << " s, " << melFrames << " mel frames";

    // Filled with NaN, so that a value the accessor leaves unwritten fails the check for finite
    // numbers.
    std::vector<float> output(static_cast<size_t>(frames) * static_cast<size_t>(width), std::nanf(""));
    // One element too few has to be refused with -2 rather than filled in part.
    EXPECT_EQ(parakeet_get_encoder_output_from_state(loaded.state, output.data(), output.size() - 1, nullptr, nullptr), -2);
    ASSERT_EQ(parakeet_get_encoder_output_from_state(loaded.state, output.data(), output.size(), nullptr, nullptr), 0);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](float v) { return std::isfinite(v); }));

    // Stays at -1 when no token is found, which the first expectation after the loops catches.
    int lastFrame = -1;
    for (int s = 0; s < parakeet_full_n_segments_from_state(loaded.state); ++s) {
      for (int t = 0; t < parakeet_full_n_tokens_from_state(loaded.state, s); ++t) {
        lastFrame = std::max(lastFrame, parakeet_full_get_token_data_from_state(loaded.state, s, t).frame_index);
      }
    }
    EXPECT_GE(lastFrame, 0) << "the generated model writes pieces";
    EXPECT_LT(lastFrame, frames) << "every token lies on a frame the accessor gives";
  }
}

}  // namespace
}  // namespace pellumar::parakeetruntime
