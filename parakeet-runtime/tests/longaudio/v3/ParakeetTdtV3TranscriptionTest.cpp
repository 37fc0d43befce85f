// The whole transcription path of the v3 runtime on the generated model: the window plan, the
// library's decode of every window, the seam joins and the grouping into timed words.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <string>

#include "folder/DecoderLayouts.h"
#include "folder/GeneratedFolders.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "support/FailureText.h"
#include "support/Noise.h"

namespace pellumar::parakeetruntime {
namespace v3transcriptiontest {

using testsupport::messageOf;

// Three minutes of espeak-ng speech with pauses: six sentences joined by sox with silences of
// 0.4 s to 1.5 s, the half minute repeated six times, as 16 kHz mono.
struct PausedSpeech {
  // Owns every wav made below. The directory is deleted with this object, so `path` can only be
  // opened while the struct lives.
  QTemporaryDir dir;
  QString path;
  // Names the first command that failed. It stays empty on success, and whenever it is set, `path`
  // is empty.
  QString problem;
};

// Built on the first call and kept in a function-local static, so both layout cases read the same
// file and the speech tools run once per process. A failure is kept too: later calls get the same
// empty path and problem, with no second try.
const PausedSpeech& pausedSpeech() {
  static PausedSpeech speech = [] {
    PausedSpeech made;
    const QStringList sentences = {
        "The morning train was late again, so we walked along the river.",
        "Please send the report before the meeting on Thursday afternoon.",
        "A quiet room helps me think about the next chapter of the book.",
        "They painted the fence blue and planted tomatoes by the gate.",
        "Turn left at the bakery, then follow the signs to the museum.",
        "We will need three more chairs and a longer table for dinner."};
    // Paired with the sentences by index, so this list must be at least as long as that one.
    const QStringList silences = {"0.4", "1.5", "0.7", "1.1", "0.5", "0.9"};
    QStringList parts;
    for (int i = 0; i < sentences.size(); ++i) {
      const QString spoken = made.dir.filePath(QString("sentence-%1.wav").arg(i));
      const QString pause = made.dir.filePath(QString("pause-%1.wav").arg(i));
      if (auto ok = testing::SpeechFixtures::run("espeak-ng", {"-w", spoken, sentences[i]}); !ok) {
        made.problem = "espeak-ng failed";
        return made;
      }
      // The spoken wav is brought to the rate and channel count of the silences, because sox
      // refuses to join files that differ in either.
      if (auto ok = testing::SpeechFixtures::run("sox", {spoken, "-r", "16000", "-c", "1", spoken + ".16k.wav"}); !ok) {
        made.problem = "sox failed to convert";
        return made;
      }
      // The null input `-n` has no end; `trim 0 <seconds>` cuts it to a file of digital silence of
      // that length.
      if (auto ok = testing::SpeechFixtures::run("sox", {"-n", "-r", "16000", "-c", "1", pause, "trim", "0", silences[i]}); !ok) {
        made.problem = "sox failed to make silence";
        return made;
      }
      // Each sentence is followed by its own pause. The block therefore ends in silence, and
      // repeating it never runs two sentences together.
      parts << spoken + ".16k.wav" << pause;
    }
    const QString block = made.dir.filePath("block.wav");
    if (auto ok = testing::SpeechFixtures::run("sox", parts + QStringList{block}); !ok) {
      made.problem = "sox failed to join";
      return made;
    }
    made.path = made.dir.filePath("three-minutes.wav");
    // Six copies of the block, then trimmed to exactly three minutes.
    if (auto ok = testing::SpeechFixtures::run("sox", {block, made.path, "repeat", "7", "trim", "0", "180"}); !ok) {
      made.problem = "sox failed to repeat";
      // The path was set before the command because it is the output argument. An empty path is
      // how callers recognise a failure, so it has to be taken back here.
      made.path.clear();
    }
    return made;
  }();
  return speech;
}

// Creates the runtime, or records a failure and returns null. ASSERT macros cannot be used in a
// function that returns a value, so each caller must check the pointer itself before using it.
std::unique_ptr<ParakeetTdtV3> runtime(const testsupport::V3Folder& folder, bool longAudio) {
  auto made = ParakeetTdtV3::create({folder.directory(), folder.cache(), longAudio, std::nullopt});
  if (!made) ADD_FAILURE() << messageOf(made.error()).toStdString();
  return made ? std::move(made).value() : nullptr;
}

// The two window layouts a v3 folder can have: none (15 s windows) and 15 s with 30 s.
struct LayoutCase {
  std::string name;
  bool withWindows;
  // The window size in samples that the runtime should report after the long request.
  int64_t longAudioWindow;
};

class ThreeMinutesTest : public ::testing::TestWithParam<LayoutCase> {};

// Sends the same three minutes through the file and the memory entry points. The checks look at
// order and range rather than at the wording, since a generated model's text has no expected
// transcript.
TEST_P(ThreeMinutesTest, IsPlannedDecodedAndJoinedWithWordTimesIncreasing) {
  const PausedSpeech& speech = pausedSpeech();
  ASSERT_FALSE(speech.path.isEmpty()) << speech.problem.toStdString();
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  if (GetParam().withWindows) {
    QJsonObject config = folder.config();
    config["windows"] = QJsonArray{QJsonObject{{"samples", 240000}, {"function", "w15"}},
                                   QJsonObject{{"samples", 480000}, {"function", "w30"}}};
    // The window list must be in the folder before the runtime is created from it on the next
    // lines.
    ASSERT_TRUE(folder.setConfig(config));
  }
  auto v3 = runtime(folder, true);
  ASSERT_TRUE(v3);

  auto fromFile = v3->transcribe(speech.path, {});
  ASSERT_TRUE(fromFile) << messageOf(fromFile.error()).toStdString();
  EXPECT_EQ(v3->requestWindowSamples(), GetParam().longAudioWindow);
  const ParakeetTdtV3Result& result = fromFile.value();
  ASSERT_GT(result.tokenIDs.size(), 200u) << "the generated model writes about a piece per frame of sound";
  // Frames are absolute and reach into the last window.
  EXPECT_GT(result.emissionFrames.back(), 170 * 1000 / 80);
  // Equal neighbours are allowed, because a transducer can write several tokens on one frame. A
  // drop would mean that a window's frame offset was missed or that a seam put tokens out of
  // order.
  for (size_t i = 1; i < result.emissionFrames.size(); ++i) {
    ASSERT_LE(result.emissionFrames[i - 1], result.emissionFrames[i]) << "token " << i;
  }
  const std::vector<ParakeetWord> words = v3->words(result);
  ASSERT_GT(words.size(), 50u);
  // Word starts must rise strictly, although token frames may tie: two words with the same start
  // would show that grouping had split tokens of one frame.
  for (size_t i = 1; i < words.size(); ++i) {
    ASSERT_LT(words[i - 1].start, words[i].start) << "word " << i;
    ASSERT_LE(words[i - 1].start, words[i - 1].end) << "word " << i - 1;
  }
  // The last word may end one 80 ms encoder frame after the audio, as times are whole frames.
  EXPECT_LE(words.back().end, 180.0 + 0.08);

  // The samples in memory take the same windows.
  auto samples = ParakeetAudio::read(speech.path);
  ASSERT_TRUE(samples);
  auto fromSamples = v3->transcribe(samples.value(), {});
  ASSERT_TRUE(fromSamples);
  EXPECT_EQ(fromSamples.value().tokenIDs, result.tokenIDs);
  EXPECT_EQ(fromSamples.value().emissionFrames, result.emissionFrames);
  EXPECT_EQ(fromSamples.value().text, result.text);
}

// At 16 kHz, 240000 samples are 15 s and 480000 are 30 s. With both sizes in the list the long
// request should settle on the larger one.
INSTANTIATE_TEST_SUITE_P(Layouts, ThreeMinutesTest,
                         ::testing::Values(LayoutCase{"FifteenSecondWindows", false, 240000},
                                           LayoutCase{"ThirtySecondWindows", true, 480000}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct RefusalCase {
  std::string name;
  size_t samples;
  float poison;  // written into the middle sample unless zero
  bool longAudio;
  QString expected;  // empty: decodes
};

class SampleRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// One request per case, on a fresh folder. A refusal must match the whole message, so changing a
// message in the runtime means changing it here.
TEST_P(SampleRefusalTest, RefusesOnlyWhatTheRuntimeCannotTake) {
  const RefusalCase& c = GetParam();
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto v3 = runtime(folder, c.longAudio);
  ASSERT_TRUE(v3);
  std::vector<float> audio = testsupport::noise(c.samples, 4);
  // NaN compares unequal to zero, so it is written as well. In a case of 16000 samples the bad
  // value lands at index 8000, which a check of the first and last samples alone would miss.
  if (c.poison != 0) audio[audio.size() / 2] = c.poison;
  auto result = v3->transcribe(audio, {});
  if (c.expected.isEmpty()) {
    // gtest evaluates the streamed text only when the check fails, so `error()` is not called on a
    // successful result.
    EXPECT_TRUE(result) << messageOf(result.error()).toStdString();
  } else {
    ASSERT_FALSE(result);
    EXPECT_EQ(messageOf(result.error()), c.expected);
  }
}

// The first three cases pin the limit: exactly 15 s is accepted, and one sample more depends on
// `longAudio` alone. The poisoned cases last one second, so their length cannot be what is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleRefusalTest,
    ::testing::Values(RefusalCase{"FifteenSecondsDecode", 240000, 0, false, ""},
                      RefusalCase{"OneSampleMoreIsRestricted", 240001, 0, false,
                                  "This v3 instance is restricted to a single 15-second window"},
                      RefusalCase{"OneSampleMoreWithLongAudioDecodes", 240001, 0, true, ""},
                      RefusalCase{"ANaNIsRefused", 16000, std::numeric_limits<float>::quiet_NaN(), true,
                                  "PCM samples must be finite"},
                      RefusalCase{"AnInfinityIsRefused", 16000, std::numeric_limits<float>::infinity(), true,
                                  "PCM samples must be finite"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(ParakeetTdtV3Transcription, AStopRequestEndsTheCallWithTheCancellationError) {
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto v3 = runtime(folder, true);
  ASSERT_TRUE(v3);
  // The stop is requested before the call, so the outcome does not depend on timing.
  std::stop_source stop;
  stop.request_stop();
  // One second fits a single window, while 600000 samples (37.5 s) exceed the default 15 s window
  // and need the long path. Both must report cancellation, not a partial transcript.
  for (const size_t samples : {size_t{16000}, size_t{600000}}) {
    auto result = v3->transcribe(testsupport::noise(samples, 5), stop.get_token());
    ASSERT_FALSE(result) << samples;
    EXPECT_TRUE(std::holds_alternative<CancellationError>(result.error())) << samples;
  }
}

TEST(ParakeetTdtV3Transcription, WarmUpRunsEveryWindowAndLeavesTheFifteenSecondOne) {
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  QJsonObject config = folder.config();
  config["windows"] = QJsonArray{QJsonObject{{"samples", 80000}, {"function", "w5"}},
                                 QJsonObject{{"samples", 240000}, {"function", "w15"}},
                                 QJsonObject{{"samples", 480000}, {"function", "w30"}}};
  ASSERT_TRUE(folder.setConfig(config));
  auto v3 = runtime(folder, true);
  ASSERT_TRUE(v3);
  // 25 s of audio does not fit the 15 s window, so this moves the runtime to the 30 s one. Without
  // that step the last check could not tell whether warm-up had set the window or merely left it
  // alone.
  ASSERT_TRUE(v3->transcribe(testsupport::noise(400000, 6), {}));
  EXPECT_EQ(v3->requestWindowSamples(), 480000);
  auto warmed = v3->warmUp();
  ASSERT_TRUE(warmed) << messageOf(warmed.error()).toStdString();
  // The result is neither the smallest window in the list nor the one in use before the warm-up.
  EXPECT_EQ(v3->requestWindowSamples(), 240000);
}

TEST(ParakeetTdtV3Transcription, PiecesOutsideTheVocabularyAreEmpty) {
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto v3 = runtime(folder, false);
  ASSERT_TRUE(v3);
  EXPECT_EQ(v3->piece(0), QStringLiteral("<unk>"));
  // Valid ids run from 0 to `pieces().size() - 1`. The values just outside either end must give an
  // empty string instead of an out-of-range read.
  EXPECT_EQ(v3->piece(-1), QString());
  EXPECT_EQ(v3->piece(static_cast<int>(v3->pieces().size())), QString());
}

struct AlternativesRefusal {
  std::string name;
  // Chooses the unified model, which is an RNN-T one, over the v3 TDT model.
  bool unified;
  int beam;
  int nbest;
  size_t samples;
  QString expected;
};

class AlternativesRefusalTest : public ::testing::TestWithParam<AlternativesRefusal> {};

TEST_P(AlternativesRefusalTest, RefusesWhatABeamSearchCannotTake) {
  const AlternativesRefusal& c = GetParam();
  testsupport::V3Folder folder(c.unified ? testsupport::unifiedModel() : testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto v3 = runtime(folder, true);
  ASSERT_TRUE(v3);
  auto result = v3->alternatives(testsupport::noise(c.samples, 8), c.beam, c.nbest, true, {});
  ASSERT_FALSE(result);
  EXPECT_EQ(messageOf(result.error()), c.expected);
}

// The RNN-T case also carries a beam of 17 and an n-best of 0, yet expects the model message, so
// the kind of model is checked before the numbers. The next three each break one link of 16 >=
// beam >= n-best >= 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlternativesRefusalTest,
    ::testing::Values(AlternativesRefusal{"TheRnntModelHasNone", true, 17, 0, 16000, "Ranked alternatives require a TDT model"},
                      AlternativesRefusal{"ABeamOf17", false, 17, 1, 16000, "Require 16 >= beam size >= n-best >= 1"},
                      AlternativesRefusal{"NoBest", false, 4, 0, 16000, "Require 16 >= beam size >= n-best >= 1"},
                      AlternativesRefusal{"MoreBestThanBeam", false, 2, 3, 16000, "Require 16 >= beam size >= n-best >= 1"},
                      // Without a window list the window is 15 s, long audio or not.
                      AlternativesRefusal{"LongerThanTheWindow", false, 4, 2, 240001,
                                          "Alternatives need audio that fits one window (30 s or less)"}),
    [](const ::testing::TestParamInfo<AlternativesRefusal>& info) { return info.param.name; });

TEST(ParakeetTdtV3Alternatives, RanksTheBestReadingsOfAWindowByNormalisedScore) {
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto v3 = runtime(folder, false);
  ASSERT_TRUE(v3);
  auto ranked = v3->alternatives(testsupport::noise(32000, 9), 4, 3, true, {});
  ASSERT_TRUE(ranked) << messageOf(ranked.error()).toStdString();
  ASSERT_EQ(ranked.value().size(), 3u);
  for (size_t i = 0; i < ranked.value().size(); ++i) {
    const Hypothesis& h = ranked.value()[i];
    EXPECT_FALSE(h.tokenIDs.empty());
    // The score is divided by the token count plus one: a score of -6 over 5 tokens gives -1. The
    // extra one also keeps the divisor above zero for a reading without tokens.
    EXPECT_FLOAT_EQ(h.normalizedScore, h.score / static_cast<float>(h.tokenIDs.size() + 1));
    if (i > 0) {
      // Best first; ties are allowed.
      EXPECT_GE(ranked.value()[i - 1].normalizedScore, h.normalizedScore);
    }
  }
  // Two entries with the same tokens would mean that the beam had failed to merge equal readings.
  EXPECT_NE(ranked.value()[0].tokenIDs, ranked.value()[1].tokenIDs);

  // Under 10 ms of sound is not an error. The answer is a single default hypothesis, not an empty
  // list and not three padded entries.
  auto tiny = v3->alternatives(std::vector<float>(159, 0.1f), 4, 3, true, {});
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny.value(), std::vector<Hypothesis>{Hypothesis{}});
}

TEST(ParakeetTdtV3Transcription, AUnifiedFolderWithItsCpuDecoderWritesTheLibrarysTokens) {
  testing::TinyParakeetShape shape = testing::tinyUnifiedShape();
  shape.halfPrecision = false;  // the CPU decoder's arithmetic is single precision throughout
  const auto& model = testsupport::generatedModel("ggml-tiny-unified-f32.bin", shape);
  testsupport::V3Folder folder(model);
  ASSERT_TRUE(folder.ok);
  // The weights have to be written before the config below, which records the digest of this file.
  ASSERT_TRUE(DecoderWeights::write(model.path, DecoderWeights::Kind::rnnt, folder.directory()));
  const QString weights = QDir(folder.directory()).filePath(DecoderWeights::rnntDecoderFile);
  QJsonArray tensors;
  for (const auto& [name, dimensions] : decoderlayouts::rnnt(1025)) {
    QJsonArray sizes;
    // QJsonValue has no constructor for `long`, which is what int64_t is on some platforms; the
    // cast avoids an ambiguous call.
    for (const int64_t size : dimensions) sizes.append(static_cast<qint64>(size));
    tensors.append(QJsonArray{name, sizes});
  }
  QJsonObject config = folder.config();
  config["cpu_decoder"] = QJsonObject{{"file", DecoderWeights::rnntDecoderFile}, {"dtype", "float32"}, {"tensors", tensors}};
  // `toObject()` returns a copy. The new digest reaches the config only because `files` is
  // assigned back afterwards, and the entries already there are kept.
  QJsonObject files = config["files"].toObject();
  files[DecoderWeights::rnntDecoderFile] = FileDigest::sha256Hex(weights).valueOr(QString());
  config["files"] = files;
  ASSERT_TRUE(folder.setConfig(config));
  auto v3 = runtime(folder, true);
  ASSERT_TRUE(v3);
  // Loaded from the same model file, this is the reference for the comparison.
  auto library = ParakeetModel::load(model.path);
  ASSERT_TRUE(library);

  // A whole 15 s window: the window's encoding and the library's see the same samples.
  const std::vector<float> audio = testsupport::noise(240000, 12);
  auto ours = v3->transcribe(audio, {});
  ASSERT_TRUE(ours) << messageOf(ours.error()).toStdString();
  auto theirs = library.value()->decodeWindow(audio, v3->pieces());
  ASSERT_TRUE(theirs);
  // Guards the equalities below, which two empty results would also satisfy.
  EXPECT_GT(theirs.value().result.tokenIDs.size(), 5u);
  EXPECT_EQ(ours.value().tokenIDs, theirs.value().result.tokenIDs);
  EXPECT_EQ(ours.value().emissionFrames, theirs.value().result.emissionFrames);
  // An RNN-T model predicts no durations, so each token is given one frame.
  EXPECT_EQ(ours.value().durations, std::vector<int>(ours.value().tokenIDs.size(), 1));

  // Longer audio runs the same decoder window by window.
  auto longer = v3->transcribe(testsupport::noise(300000, 13), {});
  ASSERT_TRUE(longer) << messageOf(longer.error()).toStdString();
  // 300000 samples are 18.75 s, more than one 15 s window, so the order must also hold across a
  // seam.
  for (size_t i = 1; i < longer.value().emissionFrames.size(); ++i) {
    ASSERT_LE(longer.value().emissionFrames[i - 1], longer.value().emissionFrames[i]);
  }
}

}  // namespace v3transcriptiontest
}  // namespace pellumar::parakeetruntime
