/*
 * Runs the 110M encoder on generated audio and checks each stage from the choice of a rung to the
 * CTC results. A window goes through prepare, which picks a rung, then runEncoder, which gives the
 * encoder frames and, for TDT, their projection, then finish, which gives CTC tokens and blank
 * log-probabilities and can keep the full matrix. The encoder is created over the rungs of a
 * Fixture, which therefore has to stay alive as long as it does. The remaining tests cover rung
 * choice, the shortest window, agreement with the library, repeatability, ties and the errors of
 * creation.
 */
#include "pellumar/parakeetruntime/encoder/Parakeet110MEncoder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/folder/ParakeetModel.h"
#include "support/FailureText.h"
#include "support/Noise.h"
#include "support/Tiny110M.h"

namespace pellumar::parakeetruntime {
namespace encoder110mtest {

using testsupport::messageOf;

using testsupport::noise;

// Writes the bare values without a header, as the encoder reads its CTC head. A short write counts
// as failure.
bool writeFloats(const QString& path, const std::vector<float>& values) {
  QFile file(path);
  const auto bytes = static_cast<qint64>(values.size() * sizeof(float));
  return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(values.data()), bytes) == bytes;
}

// Rungs of 4 s and 10 s (long audio) with both loaded, and the encoder over them.
struct Fixture {
  // Declared first and so destroyed last: the cache folder under it is still there while the rungs
  // are being released.
  QTemporaryDir dir;
  std::unique_ptr<ParakeetWindowRungs> rungs;
  QString projection;

  // A fatal gtest assertion cannot be used in a constructor, so a failure leaves rungs null or
  // projection empty, and the tests assert on these before going on.
  Fixture() {
    auto built = ParakeetWindowRungs::build(testsupport::tiny110MModel(), testsupport::windowsOf({64000, 160000}), 160000,
                                            {2, 4.0, std::nullopt}, dir.filePath("cache"));
    if (built) rungs = std::move(built).value();
    // Resolves the decoder weights in the same cache folder the rungs were built with, and keeps
    // the path of the encoder projection within that entry.
    auto entry = DecoderWeights::resolve(dir.filePath("cache"), testsupport::tiny110MModelPath(), DecoderWeights::Kind::tdt, std::nullopt);
    if (entry) projection = QDir(entry.value()).filePath(DecoderWeights::encoderProjectionFile);
  }
  QString ctcHead() const { return QDir(testsupport::tiny110MFolder()).filePath(testing::tiny110MCtcHeadFile); }
};

// The inputs of one choice, and the size of the rung that must come out of it.
struct RungChoice {
  int64_t samples;
  bool reuseLargest;
  std::optional<int64_t> forced;
  int64_t rungSamples;
};

class RungChoiceTable : public ::testing::TestWithParam<RungChoice> {};

TEST_P(RungChoiceTable, PicksTheRungThatRunsTheWindow) {
  const auto& c = GetParam();
  std::vector<ParakeetWindowRungs::Rung> rungs;
  // The rungs carry a size but no loaded model, so the choice must be made from the sizes alone.
  for (const int64_t samples : {64000, 96000, 160000}) rungs.push_back({samples, {}, nullptr, 0});
  // The 2 is the index of the long-audio rung, here the one of 160000 samples. It is the answer
  // both when reuse is asked for and when no rung is long enough.
  const size_t chosen = Parakeet110MEncoder::chooseRung(rungs, 2, c.samples, c.reuseLargest, c.forced);
  EXPECT_EQ(rungs[chosen].samples, c.rungSamples);
}

// In the first row 100000 samples fit neither 64000 nor 96000, which leaves 160000. A forced size
// counts only if a rung has exactly that size, so 150000 is passed over and 50000 samples go to
// the 64000 rung.
INSTANTIATE_TEST_SUITE_P(Windows, RungChoiceTable,
                         ::testing::Values(RungChoice{100000, false, std::nullopt, 160000},  // the smallest that holds it
                                           RungChoice{64000, false, std::nullopt, 64000},
                                           RungChoice{50000, false, 160000, 160000},        // forced
                                           RungChoice{50000, false, 150000, 64000},         // no such rung: by size
                                           RungChoice{20000, true, std::nullopt, 160000},   // the long-audio rung reused
                                           RungChoice{200000, false, std::nullopt, 160000}  // none holds it: long audio
                                           ));

// At 16 kHz 20 ms are 320 samples. One sample fewer is no window, while 320 samples already give
// one encoder frame.
TEST(Parakeet110MEncoder, TwentyMillisecondsIsTheShortestWindow) {
  EXPECT_FALSE(Parakeet110MEncoder::holdsAWindow(319));
  EXPECT_TRUE(Parakeet110MEncoder::holdsAWindow(320));
  EXPECT_EQ(EncoderWindow::validEncoderFrames(320), 1);
}

TEST(Parakeet110MEncoder, ASecondOfAudioOnTheFourSecondRungGivesThirteenFramesOfEverything) {
  Fixture f;
  ASSERT_TRUE(f.rungs);
  ASSERT_FALSE(f.projection.isEmpty());
  auto encoder = Parakeet110MEncoder::create(*f.rungs, f.ctcHead(), f.projection, true);
  ASSERT_TRUE(encoder) << messageOf(encoder.error()).toStdString();
  // The frame counts in these tests fit one frame for each 1280 samples, rounded up: 16000 / 1280
  // = 12.5 gives 13. The padding up to the rung's 64000 samples, which would make 50, must not be
  // counted.
  const std::vector<float> second = noise(16000, 1);
  // The 7 is the window's first frame in the whole recording. It does not affect the encoding and
  // comes back as firstFrame from finish.
  auto prepared = encoder.value().prepare(second, 7, false, std::nullopt, std::nullopt);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(f.rungs->rungs()[prepared.value().rung].samples, 64000);
  auto encoded = encoder.value().runEncoder(prepared.value());
  ASSERT_TRUE(encoded) << messageOf(encoded.error()).toStdString();
  EXPECT_EQ(encoded.value().frames, 13);
  ASSERT_TRUE(encoded.value().projection);
  // The projection has 640 values a frame and covers the 13 valid frames, not the length of the
  // rung.
  EXPECT_EQ(encoded.value().projection->size(), 13u * 640u);

  // With true, finish also hands out the full matrix of 13 rows by 1025 classes; class 1024 is the
  // blank.
  const auto kept = encoder.value().finish(encoded.value(), true);
  EXPECT_EQ(kept.firstFrame, 7);
  EXPECT_EQ(kept.frames, 13);
  ASSERT_TRUE(kept.values);
  ASSERT_EQ(kept.values->size(), 13u * 1025u);
  ASSERT_EQ(kept.ctcTokens.size(), 13u);
  // The rows hold log-probabilities, so their exponentials must add up to 1. The token is the
  // largest of all 1025 classes, blank included, before any collapsing of repeats.
  for (size_t frame = 0; frame < 13; ++frame) {
    const float* row = kept.values->data() + frame * 1025;
    double total = 0;
    for (int c = 0; c < 1025; ++c) total += std::exp(static_cast<double>(row[c]));
    EXPECT_NEAR(total, 1.0, 1e-4) << "frame " << frame << " is not a distribution";
    EXPECT_EQ(kept.blankLogProbs[frame], row[1024]);
    EXPECT_EQ(kept.ctcTokens[frame], std::max_element(row, row + 1025) - row);
  }

  // The same encoded window is finished a second time, so finish must leave it unchanged. Without
  // the matrix, the tokens and blank values are still delivered.
  const auto dropped = encoder.value().finish(encoded.value(), false);
  EXPECT_FALSE(dropped.values);
  EXPECT_EQ(dropped.ctcTokens, kept.ctcTokens);
  EXPECT_EQ(dropped.blankLogProbs.size(), 13u);
}

TEST(Parakeet110MEncoder, AWholeWindowEncodesAsTheLibrarysOwnDecodeDoes) {
  Fixture f;
  ASSERT_TRUE(f.rungs);
  auto encoder = Parakeet110MEncoder::create(*f.rungs, f.ctcHead(), std::nullopt, false);
  ASSERT_TRUE(encoder);
  // 64000 samples fill the four-second rung exactly. With a shorter window the rung's padding
  // would take part in the encoding and the two results could differ.
  const std::vector<float> window = noise(64000, 2);
  auto prepared = encoder.value().prepare(window, 0, false, std::nullopt, std::nullopt);
  ASSERT_TRUE(prepared);
  auto encoded = encoder.value().runEncoder(prepared.value());
  ASSERT_TRUE(encoded);
  auto library = ParakeetModel::load(testsupport::tiny110MModelPath());
  ASSERT_TRUE(library);
  auto decoded = library.value()->decodeWindow(window, {});
  ASSERT_TRUE(decoded) << messageOf(decoded.error()).toStdString();
  // The library also encodes the window's last centred mel frame; the valid frames are those of
  // whole hops, one fewer.
  ASSERT_EQ(decoded.value().frames, EncoderWindow::encoderFrames(64000));
  ASSERT_EQ(encoded.value().frames, 50);
  ASSERT_EQ(encoded.value().frames + 1, decoded.value().frames);
  ASSERT_EQ(static_cast<int64_t>(encoded.value().encoder.size()), 50 * f.rungs->model().width());
  // The loop runs over our 50 frames, so the library's 51st is left out. Frames lie one after
  // another in both arrays, which lets one index serve for both.
  for (size_t i = 0; i < encoded.value().encoder.size(); ++i) {
    ASSERT_NEAR(encoded.value().encoder[i], decoded.value().encoderFrames[i], 1e-4f) << "value " << i;
  }
}

TEST(Parakeet110MEncoder, RepeatedEncodingsOfAWindowAgree) {
  Fixture f;
  ASSERT_TRUE(f.rungs);
  auto encoder = Parakeet110MEncoder::create(*f.rungs, f.ctcHead(), std::nullopt, false);
  ASSERT_TRUE(encoder);
  // The lengths are chosen to land on different rungs: 100000 samples need the one of 160000,
  // 30000 fit the one of 64000.
  const std::vector<float> a = noise(100000, 3);
  const std::vector<float> b = noise(30000, 4);
  auto first = encoder.value().runEncoder(encoder.value().prepare(a, 0, false, std::nullopt, std::nullopt).value());
  // Another window on another rung in between must leave nothing behind.
  ASSERT_TRUE(encoder.value().runEncoder(encoder.value().prepare(b, 0, false, std::nullopt, std::nullopt).value()));
  auto again = encoder.value().runEncoder(encoder.value().prepare(a, 0, false, std::nullopt, std::nullopt).value());
  // The first result is read only after two further runs, so it must own its values and not point
  // into a buffer that the rung uses again. The comparison below is exact, without a tolerance.
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first.value().frames, EncoderWindow::validEncoderFrames(100000));
  EXPECT_EQ(first.value().encoder, again.value().encoder);
}

TEST(Parakeet110MEncoder, ATieForTheLargestValueGoesToTheLowerClass) {
  Fixture f;
  ASSERT_TRUE(f.rungs);
  // No weights, a bias with classes 7 and 1,024 equal and largest: every frame ties.
  const int64_t width = f.rungs->model().width();
  // The head is laid out as 1025 rows of width weights followed by 1025 biases, so the bias of
  // class c is at 1025 * width + c.
  std::vector<float> head(static_cast<size_t>(1025 * width + 1025), 0.0f);
  head[static_cast<size_t>(1025 * width + 7)] = 3.0f;
  head[static_cast<size_t>(1025 * width + 1024)] = 3.0f;
  const QString path = f.dir.filePath("tie.bin");
  ASSERT_TRUE(writeFloats(path, head));
  auto encoder = Parakeet110MEncoder::create(*f.rungs, path, std::nullopt, false);
  ASSERT_TRUE(encoder);
  auto encoded = encoder.value().runEncoder(encoder.value().prepare(noise(16000, 5), 0, false, std::nullopt, std::nullopt).value());
  ASSERT_TRUE(encoded);
  const auto window = encoder.value().finish(encoded.value(), false);
  // Class 7 must win over the blank at 1024 on each of the 13 frames. Were the last largest value
  // taken, the window would come out as blanks.
  EXPECT_EQ(window.ctcTokens, std::vector<int64_t>(13, 7));
}

// One way of creating the encoder, with the error text it must end in.
struct CreationCase {
  const char* name;
  bool tdt;
  bool withProjection;
  bool shortHead;
  const char* message;  // null: created
};

class EncoderCreation : public ::testing::TestWithParam<CreationCase> {};

TEST_P(EncoderCreation, ChecksWhatTheWindowNeeds) {
  const auto& c = GetParam();
  Fixture f;
  ASSERT_TRUE(f.rungs);
  QString head = f.ctcHead();
  if (c.shortHead) {
    head = f.dir.filePath("short.bin");
    // These 1025 floats would be enough for the biases but leave no room for the weights, so the
    // size check has to refuse the file.
    ASSERT_TRUE(writeFloats(head, std::vector<float>(1025)));
  }
  // The projection is an optional path. Leaving it out is an error for TDT alone, as CTC decoding
  // does not use it.
  auto encoder = Parakeet110MEncoder::create(*f.rungs, head, c.withProjection ? std::optional(f.projection) : std::nullopt, c.tdt);
  if (!c.message) {
    ASSERT_TRUE(encoder) << messageOf(encoder.error()).toStdString();
    auto encoded = encoder.value().runEncoder(encoder.value().prepare(noise(8000, 6), 0, false, std::nullopt, std::nullopt).value());
    ASSERT_TRUE(encoded);
    // The projection is computed when TDT is on, so its presence in the result follows that flag.
    EXPECT_EQ(encoded.value().projection.has_value(), c.tdt);
    return;
  }
  ASSERT_FALSE(encoder);
  EXPECT_EQ(messageOf(encoder.error()), c.message);
}

INSTANTIATE_TEST_SUITE_P(Heads, EncoderCreation,
                         ::testing::Values(CreationCase{"TdtWithProjection", true, true, false, nullptr},
                                           CreationCase{"CtcOnlyWithoutProjection", false, false, false, nullptr},
                                           CreationCase{"TdtWithoutProjection", true, false, false, "TDT decoding requires encoder_proj"},
                                           CreationCase{"ShortCtcHead", false, false, true, "Unexpected CTC head layout"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace encoder110mtest
}  // namespace pellumar::parakeetruntime
