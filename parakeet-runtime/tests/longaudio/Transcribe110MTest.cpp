/*
 * Runs whole transcriptions on a small generated model folder, with speech made by espeak-ng. The
 * weights are random, so no test expects particular words: they compare shapes, time order and the
 * agreement of two ways to the same result, such as file against samples or pipeline against
 * sequential loop. The recordings are built once and shared, while the runtimes get temporary
 * cache folders. expectShapes works out the expected frame count from the window layout, so its
 * stride has to be the one the runtime uses for that length.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <stop_token>

#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"
#include "pellumar/parakeetruntime/decoding/ParakeetWords.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"
#include "support/FailureText.h"
#include "support/Tiny110M.h"
#include "support/WavWriter.h"

namespace pellumar::parakeetruntime {
namespace transcribe110mtest {

using testsupport::messageOf;

// The generated folder's runtime with its own cache folder.
struct Runtime {
  // Declared before the runtime and so destroyed after it: the cache folder is still there while
  // the runtime shuts down.
  QTemporaryDir cache;
  std::unique_ptr<ParakeetTdtCtc110M> runtime;
  // Set when creation fails, in which case the runtime stays null. Tests check the pointer first
  // and print this text.
  QString error;

  explicit Runtime(bool ctcOnly, bool pipeline = true) {
    ParakeetTdtCtc110M::Options options;
    options.directory = testsupport::tiny110MFolder();
    options.cacheDirectory = cache.path();
    options.ctcOnly = ctcOnly;
    options.ctcPipeline = pipeline;
    auto made = ParakeetTdtCtc110M::create(options);
    if (made) {
      runtime = std::move(made).value();
    } else {
      error = messageOf(made.error());
    }
  }
};

// An espeak-ng sentence (22.05 kHz, as espeak-ng writes it), made once.
const QString& sentenceWav() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString file = dir.filePath("sentence.wav");
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), file, QStringLiteral("The quick brown fox jumps over the lazy dog.")});
    return espeak.waitForFinished(60'000) && espeak.exitCode() == 0 ? file : QString();
  }();
  return path;
}

// The sentence eight times with a second of silence after each: about 25 s, three windows.
const std::vector<float>& longRecording() {
  static const std::vector<float> samples = [] {
    std::vector<float> out;
    auto sentence = ParakeetAudio::read(sentenceWav());
    if (!sentence) return out;
    for (int i = 0; i < 8; ++i) {
      out.insert(out.end(), sentence->begin(), sentence->end());
      out.insert(out.end(), 16000, 0.0f);
    }
    return out;
  }();
  return samples;
}

// Frames the merged result covers: the last window's frames from its first.
int64_t framesOf(int64_t samples, int64_t stride = 128000) {
  int64_t start = 0;
  while (start + 160000 < samples) start += stride;
  return start / 1280 + EncoderWindow::validEncoderFrames(samples - start);
}

// A failed ASSERT in here leaves only this helper, and the calling test runs on.
void expectShapes(const ParakeetResult& result, int64_t samples, bool values, int64_t stride = 128000) {
  EXPECT_EQ(result.ctcFrameCount, framesOf(samples, stride));
  ASSERT_EQ(result.tokens.size(), result.tokenTimes.size());
  for (size_t i = 0; i < result.tokenTimes.size(); ++i) {
    // Times are multiples of 0.08 s, which has no exact binary form, hence the small tolerance
    // around a whole frame.
    const double frames = result.tokenTimes[i] / 0.08;
    EXPECT_NEAR(frames, std::round(frames), 1e-9) << "a whole number of frames";
    EXPECT_LT(result.tokenTimes[i], static_cast<double>(samples) / 16000.0);
    if (i > 0) {
      EXPECT_GE(result.tokenTimes[i], result.tokenTimes[i - 1]) << "token " << i;
    }
  }
  ASSERT_EQ(result.ctcLogProbabilities.has_value(), values);
  if (values) {
    // Each merged frame holds 1025 scores, so a frame lost or doubled at a seam would change the
    // size.
    EXPECT_EQ(result.ctcLogProbabilities->values().size(), static_cast<size_t>(result.ctcFrameCount) * 1025u);
  }
}

TEST(Transcribe110M, AnEspeakSentenceGivesTimedTokensAndWordsInOrderOnTheGeneratedModel) {
  ASSERT_FALSE(sentenceWav().isEmpty()) << "espeak-ng is needed";
  Runtime r(false);
  ASSERT_TRUE(r.runtime) << r.error.toStdString();
  auto result = r.runtime->transcribeFile(sentenceWav(), true, {});
  ASSERT_TRUE(result) << messageOf(result.error()).toStdString();
  auto samples = ParakeetAudio::read(sentenceWav());
  ASSERT_TRUE(samples);
  expectShapes(result.value(), static_cast<int64_t>(samples->size()), true);
  ASSERT_FALSE(result->tokens.empty()) << "random weights still read something";

  std::vector<int> frames;
  // Word grouping takes frame numbers, so the times are turned back into them. The division can
  // fall just short of a whole number, and rounding keeps truncation from moving a token one frame
  // earlier.
  for (const double t : result->tokenTimes) frames.push_back(static_cast<int>(std::lround(t / 0.08)));
  const ParakeetTdtV3Result timed(result->text, result->tokens, frames);
  const auto& pieces = r.runtime->pieces();
  const auto words = ParakeetWords::group(timed, pieces, ParakeetWords::punctuation(pieces), true);
  ASSERT_FALSE(words.empty());
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_LE(words[i].start, words[i].end) << i;
    if (i > 0) {
      EXPECT_GE(words[i].start, words[i - 1].start) << "word " << i;
    }
  }
  EXPECT_EQ(result->text, TdtGreedyDecoding::detokenize(result->tokens, pieces));

  // This call leaves out the CTC values to show that text, tokens and times do not depend on
  // asking for them.
  auto fromSamples = r.runtime->transcribe(samples.value(), false, {});
  ASSERT_TRUE(fromSamples);
  EXPECT_EQ(fromSamples->tokens, result->tokens) << "the file and its samples read alike";
  EXPECT_EQ(fromSamples->tokenTimes, result->tokenTimes);
  EXPECT_EQ(fromSamples->ctcText, result->ctcText);
  EXPECT_FALSE(fromSamples->ctcLogProbabilities) << "not asked for";
}

TEST(Transcribe110M, ARecordingOfThreeWindowsReadsTheSameFromAFileAndFromSamples) {
  ASSERT_FALSE(longRecording().empty()) << "espeak-ng is needed";
  QTemporaryDir dir;
  const QString wav = dir.filePath("long.wav");
  ASSERT_TRUE(testsupport::writeWav(wav, longRecording(), 16000, 1, true));
  Runtime r(false);
  ASSERT_TRUE(r.runtime) << r.error.toStdString();
  auto fromFile = r.runtime->transcribeFile(wav, true, {});
  auto fromSamples = r.runtime->transcribe(longRecording(), true, {});
  ASSERT_TRUE(fromFile) << messageOf(fromFile.error()).toStdString();
  ASSERT_TRUE(fromSamples);
  expectShapes(fromFile.value(), static_cast<int64_t>(longRecording().size()), true);
  EXPECT_EQ(fromFile->tokens, fromSamples->tokens);
  EXPECT_EQ(fromFile->tokenTimes, fromSamples->tokenTimes);
  EXPECT_EQ(fromFile->ctcFrameCount, fromSamples->ctcFrameCount);
  // The scores are compared exactly, not within a tolerance: both ways have to feed the model the
  // same windows.
  EXPECT_EQ(fromFile->ctcLogProbabilities->values(), fromSamples->ctcLogProbabilities->values());
}

// The two runtimes differ in the pipeline switch alone. Without TDT decoding there are no timed
// tokens, and the CTC text serves as the text of the result.
TEST(Transcribe110M, InCtcOnlyModeThePipelineAndTheSequentialLoopAgreeOnTheGeneratedModel) {
  ASSERT_FALSE(longRecording().empty()) << "espeak-ng is needed";
  Runtime pipelined(true, true);
  Runtime sequential(true, false);
  ASSERT_TRUE(pipelined.runtime) << pipelined.error.toStdString();
  ASSERT_TRUE(sequential.runtime);
  auto a = pipelined.runtime->transcribe(longRecording(), true, {});
  auto b = sequential.runtime->transcribe(longRecording(), true, {});
  ASSERT_TRUE(a) << messageOf(a.error()).toStdString();
  ASSERT_TRUE(b);
  expectShapes(a.value(), static_cast<int64_t>(longRecording().size()), true);
  EXPECT_TRUE(a->tokens.empty());
  EXPECT_EQ(a->text, a->ctcText);
  EXPECT_EQ(a->ctcText, b->ctcText);
  EXPECT_EQ(a->ctcFrameCount, b->ctcFrameCount);
  EXPECT_EQ(a->ctcLogProbabilities->values(), b->ctcLogProbabilities->values());
}

// The generated folder with its own CPU decoder weights named in config.json, adaptive long audio
// on: recordings of a minute or more run on the long rung with 6 s of overlap and the TDT state
// carried from window to window.
bool writeAdaptiveFolder(const QString& directory) {
  QDir().mkpath(directory);
  // The large files are linked and config.json is left out, as this folder gets a changed one of
  // its own at the end.
  for (const QString& name : {testing::tiny110MModelFile, testing::tiny110MCtcHeadFile, QStringLiteral("vocab.json")}) {
    if (!QFile::link(QDir(testsupport::tiny110MFolder()).filePath(name), QDir(directory).filePath(name))) return false;
  }
  if (!DecoderWeights::write(testsupport::tiny110MModelPath(), DecoderWeights::Kind::tdt, directory)) return false;
  QJsonArray tensors;
  // The config lists the name and shape of each decoder tensor, taken from the decoder's own
  // layout so that the two cannot drift apart.
  for (const auto& [name, shape] : TdtDecoder::layout(1025, 1030)) {
    QJsonArray dimensions;
    // QJsonValue takes qint64, and where int64_t is a long the call would be ambiguous without the
    // cast.
    for (const int64_t d : shape) dimensions.append(static_cast<qint64>(d));
    tensors.append(QJsonObject{{"name", name}, {"shape", dimensions}});
  }
  QJsonObject config = testing::tiny110MConfig();
  config["tdt_decoder"] = QJsonObject{{"file", DecoderWeights::tdtDecoderFile}, {"tensors", tensors}};
  // toObject gives a copy, so the changed object has to be put back into the config below.
  QJsonObject longAudio = config["long_audio"].toObject();
  longAudio["adaptive_long_audio"] = true;
  config["long_audio"] = longAudio;
  return testing::writeJsonFile(directory, "config.json", config);
}

TEST(Transcribe110M, ThreeMinutesWithPausesRunAdaptivelyWithCarriedStateAndTimesInOrder) {
  ASSERT_FALSE(sentenceWav().isEmpty()) << "espeak-ng is needed";
  auto sentence = ParakeetAudio::read(sentenceWav());
  ASSERT_TRUE(sentence);
  std::vector<float> recording;
  while (recording.size() < 180u * 16000u) {
    recording.insert(recording.end(), sentence->begin(), sentence->end());
    // The pause depends on the length so far, from 12,000 to 20,999 samples, so the sentences do
    // not keep a fixed position against the window starts.
    recording.insert(recording.end(), 12000 + recording.size() % 9000, 0.0f);  // pauses of 0.75 to 1.3 s
  }
  QTemporaryDir dir;
  ASSERT_TRUE(writeAdaptiveFolder(dir.filePath("110m")));
  ParakeetTdtCtc110M::Options options;
  options.directory = dir.filePath("110m");
  options.cacheDirectory = dir.filePath("cache");
  auto runtime = ParakeetTdtCtc110M::create(options);
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  // Checked before transcribing: without these two the result could pass on the ordinary path and
  // say nothing about carried state.
  ASSERT_TRUE(runtime.value()->adaptiveLongAudio());
  ASSERT_TRUE(runtime.value()->usesCpuDecoder());
  auto result = runtime.value()->transcribe(recording, true, {});
  ASSERT_TRUE(result) << messageOf(result.error()).toStdString();
  // Past a minute the overlap is 6 s or 75 frames, which leaves a stride of 160,000 - 96,000 =
  // 64,000.
  expectShapes(result.value(), static_cast<int64_t>(recording.size()), true, 64000);
  ASSERT_FALSE(result->tokens.empty());
  EXPECT_GT(result->tokenTimes.back(), 120.0) << "the last windows were decoded too";

  // Under a minute the same runtime keeps the configured 2 s and fresh state per window.
  const std::vector<float> shorter(recording.begin(), recording.begin() + 50 * 16000);
  // At 800,000 samples this lies below the minute of 960,000. With a stride of 128,000 the sixth
  // window starts at 640,000 and ends exactly with the audio.
  auto brief = runtime.value()->transcribe(shorter, false, {});
  ASSERT_TRUE(brief);
  expectShapes(brief.value(), 50 * 16000, false, 128000);
}

struct EdgeCase {
  const char* name;
  std::vector<float> samples;
  bool stopped;
  QString message;  // empty: the empty result
};

TEST(Transcribe110M, BadSamplesShortAudioAndAStopRequestEndTheCallBeforeAnyModelWork) {
  Runtime r(false);
  ASSERT_TRUE(r.runtime) << r.error.toStdString();
  // A hundred samples are below the 320 that give a result, yet the error is expected: the finite
  // check comes before the early return for short audio, and it has to reach the very last sample.
  std::vector<float> nanLast(100, 0.0f);
  nanLast.back() = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> infinite(200000, 0.0f);
  infinite[150000] = std::numeric_limits<float>::infinity();
  const std::vector<EdgeCase> cases = {
      {"a NaN as the last of 100", nanLast, false, "PCM samples must be finite"},
      {"an infinity in the second window", infinite, false, "PCM samples must be finite"},
      {"nothing", {}, false, {}},
      {"319 samples", std::vector<float>(319, 0.1f), false, {}},
      {"stopped before it began", std::vector<float>(32000, 0.1f), true, "<passed on> The operation was cancelled."},
  };
  for (const auto& c : cases) {
    std::stop_source stop;
    if (c.stopped) stop.request_stop();
    auto result = r.runtime->transcribe(c.samples, true, stop.get_token());
    if (c.message.isEmpty()) {
      ASSERT_TRUE(result) << c.name;
      EXPECT_TRUE(result->text.isEmpty() && result->ctcText.isEmpty() && result->tokens.empty()) << c.name;
      EXPECT_EQ(result->ctcFrameCount, 0) << c.name;
      // Values that were asked for are present but empty, so a caller can tell this from values
      // not requested.
      ASSERT_TRUE(result->ctcLogProbabilities) << c.name;
      EXPECT_TRUE(result->ctcLogProbabilities->values().empty()) << c.name;
    } else {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(messageOf(result.error()), c.message) << c.name;
    }
  }
  // A file that cannot be opened ends in the media reader's own error type, so callers can tell it
  // from a failure of the model.
  auto missing = r.runtime->transcribeFile(QDir(r.cache.path()).filePath("absent.wav"), false, {});
  ASSERT_FALSE(missing);
  EXPECT_TRUE(std::holds_alternative<platform::MediaReaderError>(missing.error())) << "the reader's error, passed on";
}

}  // namespace transcribe110mtest
}  // namespace pellumar::parakeetruntime
