/*
 * Runs a transcriber on a small model and prepared speech files, and checks its results, its
 * refusals, the number of library loads and the limits it sets on a decode. A fixture supplies a
 * catalogue listing the model file and two sets of dependencies that differ only in the decode
 * deadline. Some tests decode audio through to a result or a failure, while others stop at the
 * decode parameters, which can be read without decoding. Load attempts, encoder passes and the
 * loaded state are read back from the transcriber to show what happened inside a call.
 */
#include "pellumar/runtime/engine/whisper/WhisperTranscriber.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>

#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/fakes/FakeHardwareInformation.h"

namespace pellumar {
namespace {

using testing::SpeechFixtures;
using namespace std::chrono_literals;

// The tests here leave the profile at its English default, so results differ by model path, audio
// and dependencies, not by language.
PellumarConfiguration configurationFor(const QString& path, LanguageProfile profile = LanguageProfile::english()) {
  return PellumarConfiguration{path, profile};
}

class WhisperTranscriberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so a missing speech file or
    // model is reported by its own problem text and not as a decode failure.
    ASSERT_TRUE(SpeechFixtures::shared().ready) << SpeechFixtures::shared().problem.toStdString();
    // Only the shared model is listed, which is what makes a copy of it under another name count
    // as unknown further down.
    catalogue = testing::TestCatalogue::withFiles({SpeechFixtures::shared().modelPath});
  }
  // The user's own deadline, for the tests of it.
  WhisperTranscriber::Dependencies defaultDependencies() const { return {catalogue.lookup(), nullptr, nullptr, nullptr, nullptr}; }
  // Real decodes on a machine the suite shares.
  WhisperTranscriber::Dependencies dependencies() const {
    // Starts from the default set and changes one field, so both sets look models up in the same
    // catalogue.
    auto given = defaultDependencies();
    given.decodeDeadline = testing::unhurriedDecodeDeadline;
    return given;
  }
  // Built anew for each test. The transcribers are locals of the test bodies, so they are
  // destroyed before this member.
  testing::TestCatalogue catalogue;
};

// One transcriber handles both files, so the load count at the end also shows that the second
// decode reused the model the first one loaded.
TEST_F(WhisperTranscriberTest, DecodesAWavAndAnMp3OfTheSameSentence) {
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, dependencies());
  for (const QString& path : {SpeechFixtures::shared().speechWav16k, SpeechFixtures::shared().speechMp3}) {
    const auto result = transcriber.transcribe(path, std::nullopt, std::nullopt);
    ASSERT_TRUE(result.hasValue()) << path.toStdString() << ": " << description(result.error()).toStdString();
    EXPECT_FALSE(result->finalTranscript.isEmpty());
    EXPECT_FALSE(result->rawTranscript.isEmpty());
    EXPECT_EQ(result->rawTranscript, result->rawTranscript.trimmed());
    EXPECT_FALSE(result->isPartial);
    EXPECT_EQ(result->modelID, "ggml-generated-tiny");
    EXPECT_GT(result->processingDurationSeconds, 0.0);
    // Fatal, because the loop below would pass without checking anything if there were no
    // segments.
    ASSERT_FALSE(result->segments.empty());
    for (const auto& segment : result->segments) {
      EXPECT_GE(segment.startSeconds, 0.0);
      EXPECT_LE(segment.startSeconds, segment.endSeconds);
      EXPECT_LE(segment.endSeconds, 30.0);
    }
  }
  EXPECT_TRUE(transcriber.isLoaded());
  EXPECT_EQ(transcriber.libraryLoadAttempts(), 1);
}

// What a decode costs is its encoder passes: one for every 30 s of audio behind the half-second
// lead-in, the last however little of it is filled (the library skips a last tenth of a second).
TEST_F(WhisperTranscriberTest, CountsTheEncoderPassesOfEveryDecode) {
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), true, dependencies());
  // With the half second of lead-in, 29.5 s becomes exactly 30 s and fits one pass, 30 s becomes
  // 30.5 s and needs a second, and 60.5 s becomes 61 s, which is two full passes and a third
  // holding one second.
  const struct {
    double seconds;
    long long passes;
  } cases[] = {{29.5, 1}, {30, 2}, {60.5, 3}};
  // The counter is a running total over the transcriber's life, so each case is measured as the
  // difference from the previous reading.
  long long before = transcriber.encoderPasses();
  EXPECT_EQ(before, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // Samples are counted at 16 kHz: 29.5 s is 472,000 of them. All three lengths give whole
    // numbers, so the cast drops nothing.
    const std::vector<float> silence(static_cast<size_t>(c.seconds * 16000), 0.0f);
    // Silence may read as no speech; the passes were taken all the same.
    (void)transcriber.transcribe(silence, std::nullopt, std::nullopt, {}, true);
    EXPECT_EQ(transcriber.encoderPasses() - before, c.passes);
    before = transcriber.encoderPasses();
  }
}

TEST_F(WhisperTranscriberTest, RefusesRecordingsItCannotUse) {
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, dependencies());
  EXPECT_EQ(transcriber.transcribe(std::vector<float>{}, std::nullopt, std::nullopt).error(),
            WhisperTranscriber::Failure{WhisperTranscriptionError::invalidAudio});
  // A file at another rate is not resampled here: the recorder writes 16 kHz mono.
  EXPECT_EQ(transcriber.transcribe(SpeechFixtures::shared().speechWav22k, std::nullopt, std::nullopt).error(),
            WhisperTranscriber::Failure{WhisperTranscriptionError::invalidAudio});
  // A file that cannot be read comes back as the loader's own error type, whereas unusable audio
  // above is a WhisperTranscriptionError. Both travel in the same failure variant.
  const auto missing = transcriber.transcribe(SpeechFixtures::shared().folder + "/none.wav", std::nullopt, std::nullopt);
  ASSERT_FALSE(missing.hasValue());
  EXPECT_TRUE(std::holds_alternative<AudioSampleLoaderError>(missing.error()));
  // All three refusals must come before the model is loaded, so bad input never costs a load.
  EXPECT_FALSE(transcriber.isLoaded());
}

TEST_F(WhisperTranscriberTest, UnverifiedOrTruncatedModelsNeverReachTheLibrary) {
  const QString folder = SpeechFixtures::shared().folder;
  const QString unknown = folder + "/ggml-unlisted.bin";
  // QFile::copy does not overwrite, so a copy left by an earlier run has to go first or the
  // assertion below fails.
  QFile::remove(unknown);
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().modelPath, unknown));
  // Listed with its true digest, then cut short: its size no longer matches.
  const QString truncated = folder + "/ggml-truncated.bin";
  QFile::remove(truncated);
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().modelPath, truncated));
  // Must come before the resize: the catalogue has to describe the whole file for the shortened
  // one to disagree with it.
  auto listed = testing::TestCatalogue::withFiles({truncated});
  ASSERT_TRUE(QFile::resize(truncated, QFileInfo(truncated).size() - 4096));

  const QString integrity = "The installed model failed integrity verification. Download it again in Models.";
  // Each path goes with the lookup that makes its case: the unknown copy is absent from the
  // fixture's catalogue, while the truncated one is listed in its own.
  for (const auto& [path, lookup] : {std::pair{unknown, catalogue.lookup()}, std::pair{truncated, listed.lookup()}}) {
    WhisperTranscriber transcriber(configurationFor(path), false, {lookup, nullptr, nullptr, nullptr, nullptr});
    const auto result = transcriber.transcribe(SpeechFixtures::shared().speechWav16k, std::nullopt, std::nullopt);
    ASSERT_FALSE(result.hasValue()) << path.toStdString();
    EXPECT_EQ(description(result.error()), integrity);
    // Warming up is a second way to the model and must be stopped by the same check, so the
    // attempt count stays at zero after both calls.
    transcriber.warmUp();
    EXPECT_EQ(transcriber.libraryLoadAttempts(), 0) << path.toStdString();
    EXPECT_FALSE(transcriber.isLoaded());
  }
}

// The limit is exclusive: 299,999,999 bytes still gets beam search and 300,000,000 does not. The
// size is read from the file on disk, so files of the right length with no model in them are
// enough.
TEST_F(WhisperTranscriberTest, BeamSearchOnlyBelowThreeHundredMillionBytes) {
  const QString folder = SpeechFixtures::shared().folder;
  const struct {
    qint64 size;
    bool beam;
  } cases[] = {{299'999'999, true}, {300'000'000, false}, {8'000'000, true}, {0, false}};
  for (const auto& c : cases) {
    const QString path = folder + QStringLiteral("/ggml-sparse-%1.bin").arg(c.size);
    // For size 0 no file is created. That case covers a missing model, which must not pass for a
    // very small one and get beam search.
    if (c.size > 0) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(c.size));  // sparse: no disk space is used
    }
    WhisperTranscriber transcriber(configurationFor(path), false, dependencies());
    EXPECT_EQ(transcriber.usesBeamSearch(), c.beam) << c.size;
    // The decode parameters must agree with usesBeamSearch. The beam size stays 5 even when beam
    // search is off, so it cannot be used to tell which mode is chosen.
    const auto parameters = transcriber.decodeParameters(16000, LanguageProfile::english(), {}, {});
    EXPECT_EQ(parameters.beamSearch, c.beam) << c.size;
    EXPECT_EQ(parameters.beamSize, 5);
    QFile::remove(path);
  }
}

TEST_F(WhisperTranscriberTest, DeadlineIsTwiceTheAudioAndAtLeastFifteenSeconds) {
  // Needs the default dependencies, since the other set replaces the very rule being measured.
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, defaultDependencies());
  // 3 s doubled is 6 s and is raised to 15, 7.5 s doubled meets the floor exactly, and from there
  // doubling decides: 20 s gives 40.
  const struct {
    double audio;
    double deadline;
  } cases[] = {{3.0, 15.0}, {7.5, 15.0}, {20.0, 40.0}, {60.0, 120.0}};
  for (const auto& c : cases) {
    // Read before the call, so the measured span also includes the time the call itself takes. The
    // half-second tolerance below absorbs that.
    const auto before = WhisperNative::Clock::now();
    const auto parameters =
        transcriber.decodeParameters(static_cast<size_t>(c.audio * 16000), LanguageProfile::english(), {}, {});
    const double seconds = std::chrono::duration<double>(parameters.deadline - before).count();
    EXPECT_NEAR(seconds, c.deadline, 0.5) << c.audio;
  }
}

// A caller's own bound replaces the default one, and is asked with the audio's length.
TEST_F(WhisperTranscriberTest, AGivenDeadlineReplacesTheDefault) {
  auto given = dependencies();
  // The callback writes here by reference, so this is declared before the transcriber and outlives
  // it.
  std::vector<double> asked;
  given.decodeDeadline = [&asked](double audioSeconds) {
    asked.push_back(audioSeconds);
    return 300.0;
  };
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, std::move(given));
  const auto before = WhisperNative::Clock::now();
  const auto parameters = transcriber.decodeParameters(3 * 16000, LanguageProfile::english(), {}, {});
  EXPECT_NEAR(std::chrono::duration<double>(parameters.deadline - before).count(), 300.0, 0.5);
  // 48,000 samples at 16 kHz are 3.0 s. Comparing the whole vector also proves the bound was asked
  // for exactly once, and not during construction.
  EXPECT_EQ(asked, std::vector<double>{3.0});
}

// A decode stopped at its deadline blames the model only when the machine had processors to spare.
TEST_F(WhisperTranscriberTest, ADeadlineOnABusyMachineSaysTheComputerWasTooBusy) {
  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(SpeechFixtures::shared().speechWav16k);
  ASSERT_TRUE(samples.hasValue());
  // The machine below has 15 processors: a load of 2 leaves most of them free, so the model is
  // blamed, while 42 is far more than they can serve.
  const std::pair<double, const char*> cases[] = {
      {2.0, "Transcription took too long and was stopped. Try a model suited to this language."},
      {42.0, "The computer was too busy; the dictation is kept in Recovery"},
  };
  for (const auto& [load, message] : cases) {
    auto machine = std::make_shared<platform::FakeHardwareInformation>();
    machine->cores = machine->activeProcessors = machine->physicalCores = 15;
    machine->load = load;
    auto given = dependencies();
    given.hardware = machine;
    // Already over when the decode starts.
    given.decodeDeadline = [](double) { return -1.0; };
    WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, std::move(given));
    const auto result = transcriber.transcribe(*samples, std::nullopt, std::nullopt, {}, true);
    ASSERT_FALSE(result.hasValue()) << load;
    EXPECT_EQ(description(result.error()), message) << load;
  }
}

TEST_F(WhisperTranscriberTest, CancelledDecodeReportsCancellation) {
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, dependencies());
  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(SpeechFixtures::shared().speechWav16k);
  ASSERT_TRUE(samples.hasValue());
  std::stop_source caller;
  // Stopped before the call begins, so the outcome does not depend on how fast the decode runs.
  // Cancellation has its own type in the failure variant, apart from the timeouts.
  caller.request_stop();
  const auto result = transcriber.transcribe(*samples, std::nullopt, std::nullopt, caller.get_token(), true);
  ASSERT_FALSE(result.hasValue());
  EXPECT_TRUE(std::holds_alternative<CancellationError>(result.error()));
}

TEST_F(WhisperTranscriberTest, UnloadWaitsForARunningDecodeAndWarmUpRunsOnce) {
  auto given = dependencies();
  // Asked for the decode's deadline, the transcriber holds the model and is about to decode.
  std::atomic<bool> decoding{false};
  // Called on whichever thread is decoding, hence the atomic flag. It still returns the unhurried
  // limit, so the decode is not cut short.
  given.decodeDeadline = [&decoding](double audioSeconds) {
    decoding = true;
    return testing::unhurriedDecodeDeadline(audioSeconds);
  };
  WhisperTranscriber transcriber(configurationFor(SpeechFixtures::shared().modelPath), false, given);
  transcriber.warmUp();
  EXPECT_TRUE(transcriber.isLoaded());
  // The second warm-up finds the model loaded and must not try the library again.
  transcriber.warmUp();
  EXPECT_EQ(transcriber.libraryLoadAttempts(), 1);

  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(SpeechFixtures::shared().speechWav16k);
  ASSERT_TRUE(samples.hasValue());
  std::vector<float> longer;
  // Four copies back to back give a longer decode for unload to meet.
  for (int i = 0; i < 4; ++i) longer.insert(longer.end(), samples->begin(), samples->end());
  std::atomic<bool> decodeDone{false};
  // The warm-up's own decode asked too.
  decoding = false;
  std::thread decode([&] {
    (void)transcriber.transcribe(longer, std::nullopt, std::nullopt, {}, true);
    decodeDone = true;
  });
  // Bounded, so a decode that never starts ends the wait after a minute instead of hanging the
  // suite.
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!decoding && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(decoding.load()) << "the decode never began";
  transcriber.unload();
  EXPECT_TRUE(decodeDone.load());
  EXPECT_FALSE(transcriber.isLoaded());
  decode.join();
}

}  // namespace
}  // namespace pellumar
